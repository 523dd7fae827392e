// SPDX-License-Identifier: MIT

#pragma once

#include <cstddef>
#include <cstdint>

namespace quorvane::diskimage {

// Little-endian words as the image formats and FAT store them.
inline std::uint16_t LittleEndian16(const unsigned char* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
inline std::uint32_t LittleEndian32(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
inline std::uint64_t LittleEndian64(const unsigned char* p) {
    return static_cast<std::uint64_t>(LittleEndian32(p)) |
           (static_cast<std::uint64_t>(LittleEndian32(p + 4)) << 32);
}

// Reads exactly `size` bytes at `offset` of the descriptor; false on an error or when
// the file ends first.
[[nodiscard]] bool ReadFully(int fd, std::int64_t offset, void* buffer, std::size_t size);

}  // namespace quorvane::diskimage
