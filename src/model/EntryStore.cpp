#include "model/EntryStore.h"

#include <new>

namespace quorvane {

void EntryStore::Write(unsigned char* p, bool wide, std::int64_t time, Duration duration,
                       std::string_view text) noexcept {
    p[0] = static_cast<unsigned char>(text.size());
    const std::int32_t d = duration.TenThousandths();
    unsigned char* out = p + NarrowText;
    if (wide) {
        p[1] = 0;
        p[2] = Wide >> 8;
        std::memcpy(p + 3, &d, sizeof d);
        std::memcpy(p + 7, &time, sizeof time);
        out = p + WideText;
    } else {
        const auto field = static_cast<std::uint16_t>((static_cast<std::uint32_t>(d) & 0x3FFF) |
                                                      ((time >> 24) & 1) << 14);
        p[1] = static_cast<unsigned char>(field);
        p[2] = static_cast<unsigned char>(field >> 8);
        p[3] = static_cast<unsigned char>(time);
        p[4] = static_cast<unsigned char>(time >> 8);
        p[5] = static_cast<unsigned char>(time >> 16);
    }
    std::memcpy(out, text.data(), text.size());
}

bool EntryStore::Add(std::int64_t time, Duration duration, std::string_view text,
                     EntryRef& ref) noexcept {
    const bool wide = !FitsNarrow(time, duration);
    const std::size_t size = (wide ? WideText : NarrowText) + text.size();
    // The last OverRead bytes of a block stay free, for reading past its last entry.
    if (inUse_ == 0 || used_ + size + OverRead > BlockBytes) {
        if (inUse_ == blocks_.size()) {
            if (blocks_.size() == MaxBlocks) {
                return false;
            }
            try {
                blocks_.reserve(blocks_.size() + 1);
            } catch (const std::bad_alloc&) {
                return false;
            }
            auto* block = static_cast<unsigned char*>(
                ::operator new (BlockBytes, std::align_val_t{BlockBytes}, std::nothrow));
            if (block == nullptr) {
                return false;
            }
            blocks_.emplace_back(block);
        }
        ++inUse_;
        used_ = 0;
    }
    unsigned char* p = blocks_[inUse_ - 1].get() + used_;
    Write(p, wide, time, duration, text);
    // What a search reads past this last entry is zeros, not bytes never written.
    std::memset(p + size, 0, OverRead);
    ref = static_cast<EntryRef>(((inUse_ - 1) << BlockShift) | used_);
    used_ += size;
    return true;
}

void EntryStore::TakeBackLast(EntryRef ref) noexcept {
    if (inUse_ != 0 && (ref >> BlockShift) == inUse_ - 1) {
        used_ = ref & (BlockBytes - 1);
    }
}

bool EntryStore::RewriteInPlace(EntryRef ref, std::int64_t time, Duration duration,
                                std::string_view text) noexcept {
    unsigned char* p = Place(ref);
    const bool wide = (Field(p) & Wide) != 0;
    if (text.size() > p[0] || (!wide && !FitsNarrow(time, duration))) {
        return false;
    }
    Write(p, wide, time, duration, text);
    return true;
}

}  // namespace quorvane
