// SPDX-License-Identifier: MIT

#include "model/EntryStore.h"

#include <new>

namespace quorvane {

// Opens blocks for packed entries, takes back the last entry and overwrites entries where they
// lie. Add calls StartBlock when the block being filled lacks room; a block kept by Reuse is taken
// before a new one is allocated. A failed start leaves the block being filled as it was.
bool EntryStore::StartBlock(std::int64_t time) noexcept {
    if (inUse_ == blocks_.size()) {
        if (blocks_.size() == MaxBlocks) {
            return false;
        }
        try {
            // Room is made first, so that the push_back below cannot throw out of this noexcept
            // function.
            blocks_.reserve(blocks_.size() + 1);
        } catch (const std::bad_alloc&) {
            return false;
        }
        auto* block = static_cast<unsigned char*>(
            ::operator new (BlockBytes, std::align_val_t{BlockBytes}, std::nothrow));
        if (block == nullptr) {
            return false;
        }
        blocks_.push_back(Block{std::unique_ptr<unsigned char, FreeBlock>(block), 0});
    }
    fillingHigh_ = HighBitsFor(time);
    // Time 20,000,000 has 1 above its low 24 bits, so the base is 16,777,216.
    blocks_[inUse_].Base = static_cast<std::int64_t>(fillingHigh_ << NarrowTimeBits);
    filling_ = blocks_[inUse_].Bytes.get();
    fillingRef_ = inUse_ << BlockShift;
    ++inUse_;
    used_ = 0;
    return true;
}

void EntryStore::TakeBackLast(EntryRef ref) noexcept {
    if (inUse_ != 0 && (ref >> BlockShift) == inUse_ - 1) {
        used_ = ref & (BlockBytes - 1);
        last_ = NoEntry;
    }
}

bool EntryStore::RewriteInPlace(EntryRef ref, std::int64_t time, Duration duration, bool timed,
                                std::string_view text) noexcept {
    unsigned char* p = Place(ref);
    const bool wide = (Field(p) & Wide) != 0;
    const auto high = static_cast<std::uint64_t>(BlockOf(ref).Base) >> NarrowTimeBits;
    // An entry keeps its form, wide or narrow, so that its text stays in place.
    if (text.size() > p[0] || (!wide && !FitsNarrow(time, high, duration))) {
        return false;
    }
    std::memcpy(Write(p, wide, time, duration, timed, text.size()), text.data(), text.size());
    if (ref == last_) {
        last_ = NoEntry;  // its field is no longer the one kept
    }
    return true;
}

}  // namespace quorvane
