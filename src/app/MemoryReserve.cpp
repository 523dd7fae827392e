// SPDX-License-Identifier: MIT

#include "app/MemoryReserve.h"

#include <cstdlib>

namespace quorvane::app {

namespace {

// Below this size a reserve is not worth holding: a box needs more.
constexpr std::size_t SmallestReserve = std::size_t{1} << 20;

}  // namespace

MemoryReserve::MemoryReserve(std::size_t size) : size_(size) {
    Hold();
}

MemoryReserve::~MemoryReserve() {
    Release();
}

void MemoryReserve::Hold() {
    // A new block first, and the old one given back only then: a failure leaves the
    // reserve held as it was. Nothing is copied, so no page of either block is touched.
    for (std::size_t size = size_; size > held_ && size >= SmallestReserve; size -= size / 4) {
        if (void* block = std::malloc(size)) {
            std::free(block_);
            block_ = block;
            held_ = size;
            return;
        }
    }
}

void MemoryReserve::Release() {
    std::free(block_);
    block_ = nullptr;
    held_ = 0;
}

}  // namespace quorvane::app
