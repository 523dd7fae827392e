// SPDX-License-Identifier: MIT

#pragma once

#include <cstddef>

namespace quorvane::app {

// Address space held back for a window's own work after the core has run out of memory.
// Neither Qt nor the system's boxes are safe against allocation failure: a box that
// cannot load its icon ends the program or shows nothing. The core's lists therefore meet
// the limit while this reserve is still held, and it is given back just before a box is
// shown.
//
// The reserve is allocated and never touched, so it costs no memory, only address space:
// what a limit on the address space (or a full 32-bit one) counts.
class MemoryReserve {
  public:
    // Holds `size` bytes, or as much of them as can be had.
    explicit MemoryReserve(std::size_t size);
    ~MemoryReserve();
    MemoryReserve(const MemoryReserve&) = delete;
    MemoryReserve& operator=(const MemoryReserve&) = delete;

    // Takes the whole reserve again when it can, else keeps what it has (after a release,
    // as much as it can get).
    void Hold();
    // Gives the whole reserve back.
    void Release();
    std::size_t Held() const { return held_; }

  private:
    std::size_t size_;
    void* block_ = nullptr;
    std::size_t held_ = 0;
};

// Gives the reserve back for the lifetime of the object, and takes it again afterwards.
class ReserveReleased {
  public:
    explicit ReserveReleased(MemoryReserve& reserve) : reserve_(reserve) { reserve_.Release(); }
    ~ReserveReleased() { reserve_.Hold(); }
    ReserveReleased(const ReserveReleased&) = delete;
    ReserveReleased& operator=(const ReserveReleased&) = delete;

  private:
    MemoryReserve& reserve_;
};

}  // namespace quorvane::app
