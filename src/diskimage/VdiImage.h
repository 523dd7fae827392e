// SPDX-License-Identifier: MIT

#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace quorvane::diskimage {

// A VirtualBox disk image read through its header and block map: the disk is cut into
// blocks of one size, and the map gives each block's place among the file's data blocks
// or marks it as never written (read as zeros). Only ever reads.
class VdiImage {
  public:
    VdiImage() = default;
    ~VdiImage();
    VdiImage(const VdiImage&) = delete;
    VdiImage& operator=(const VdiImage&) = delete;

    // Opens the image at `utf8Path` read-only; false with `message` saying what is wrong.
    [[nodiscard]] bool Open(const std::string& utf8Path, std::string& message);
    // The disk's size in bytes.
    std::int64_t DiskSize() const { return diskSize_; }
    // Reads `size` bytes of the disk at `offset`; the bytes read (fewer only at the end of
    // the disk), or -1 when the image cannot give them.
    [[nodiscard]] std::int64_t Read(std::int64_t offset, char* buffer, std::size_t size) const;

  private:
    int fd_ = -1;
    std::int64_t diskSize_ = 0;
    std::int64_t fileSize_ = 0;
    std::uint32_t blockSize_ = 0;
    std::uint32_t blockExtra_ = 0;
    std::uint32_t dataOffset_ = 0;
    std::vector<std::uint32_t> blocks_;
};

}  // namespace quorvane::diskimage
