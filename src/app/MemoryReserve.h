// SPDX-License-Identifier: MIT

#pragma once

#include <cstddef>

namespace quorvane::app {

// Address space held back for a window's own work after the core has run out of memory.
// Neither Qt nor the system's boxes are safe against allocation failure: a box that
// cannot load its icon, or a list whose row heading cannot hold its rows, ends the
// program or shows nothing. The core's lists therefore meet the limit while this reserve
// is still held, and it is given back just before a box is shown or the list takes its
// rows.
//
// The reserve is allocated and never touched, so it costs no memory, only address space:
// what a limit on the address space (or a full 32-bit one) counts.
class MemoryReserve {
  public:
    // `base` bytes for the boxes, plus `perRow` bytes for each row the list may show.
    MemoryReserve(std::size_t base, std::size_t perRow);
    ~MemoryReserve();
    MemoryReserve(const MemoryReserve&) = delete;
    MemoryReserve& operator=(const MemoryReserve&) = delete;

    // Holds a reserve for a list of `rows` rows: grows to that size when it can, else keeps
    // what it has (after a release, as much as it can get).
    void HoldFor(std::size_t rows);
    // Gives the whole reserve back.
    void Release();
    std::size_t Held() const { return held_; }

  private:
    std::size_t base_;
    std::size_t perRow_;
    void* block_ = nullptr;
    std::size_t held_ = 0;
};

// Gives the reserve back for the lifetime of the object, and takes it again for
// `rows` rows afterwards.
class ReserveReleased {
  public:
    ReserveReleased(MemoryReserve& reserve, std::size_t rows) : reserve_(reserve), rows_(rows) {
        reserve_.Release();
    }
    ~ReserveReleased() { reserve_.HoldFor(rows_); }
    ReserveReleased(const ReserveReleased&) = delete;
    ReserveReleased& operator=(const ReserveReleased&) = delete;

  private:
    MemoryReserve& reserve_;
    std::size_t rows_;
};

}  // namespace quorvane::app
