// SPDX-License-Identifier: MIT

#include "views/FindNext.h"

#include <bit>
#include <cstring>
#include <string>

#include "model/Simd.h"

#if QUORVANE_SSE2
#include <emmintrin.h>
#endif

#include "model/EntryStore.h"
#include "model/FixedText.h"

namespace quorvane {

namespace {

// What EventSearch::Matches may read past a text: a 16-byte load at the last offset.
constexpr std::size_t SearchOverRead = 15;
static_assert(SearchOverRead <= EntryStore::OverRead);

#if !QUORVANE_SSE2
// A plain search for a contiguous run of bytes; the needle is not empty.
bool Occurs(const char* haystack, std::size_t haystackSize, std::string_view needle) {
#if defined(__GLIBC__)
    return memmem(haystack, haystackSize, needle.data(), needle.size()) != nullptr;
#else
    // Without memmem: find each candidate first byte with memchr, then compare the rest.
    const char* p = haystack;
    const char* last = haystack + (haystackSize - needle.size());
    while (p <= last) {
        const void* hit = std::memchr(p, needle[0], static_cast<std::size_t>(last - p) + 1);
        if (hit == nullptr) {
            return false;
        }
        p = static_cast<const char*>(hit);
        if (std::memcmp(p + 1, needle.data() + 1, needle.size() - 1) == 0) {
            return true;
        }
        ++p;
    }
    return false;
#endif
}

#endif

// Searches event texts for one needle.
//
// Each needle byte becomes a pair (bits, value) such that a text byte t matches it
// exactly when (t | bits) == value. With case ignored a letter gets bit 5, which makes
// A and a both a and no other byte; any other byte, and every byte when case matters,
// gets no bits and must be equal. The texts themselves are never copied or folded.
class EventSearch {
  public:
    EventSearch(std::string_view needle, bool matchCase) : matchCase_(matchCase), needle_(needle) {
        for (const char c : needle) {
            const char lower = LowerAscii(c);
            const bool letter = !matchCase && lower >= 'a' && lower <= 'z';
            bits_.push_back(letter ? CaseBit : 0);
            values_.push_back(letter ? lower : c);
        }
    }

    // True when the needle occurs in text[0, size). Reads up to SearchOverRead bytes
    // past the end, as a stored entry allows.
    bool Matches(const char* text, std::size_t size) const {
        const std::size_t n = needle_.size();
        if (n == 0 || n > size) {
            return false;  // an empty search text matches nothing
        }
        const std::size_t lastStart = size - n;
#if QUORVANE_SSE2
        // Sixteen starting offsets at a time, kept only where both the first and the
        // last byte of the needle match; the bytes between are checked for those alone.
        // Offsets past lastStart are masked off, so the bytes read beyond the text
        // decide nothing.
        constexpr std::size_t Step = 16;
        const __m128i firstBits = _mm_set1_epi8(bits_.front());
        const __m128i firstValue = _mm_set1_epi8(values_.front());
        const __m128i lastBits = _mm_set1_epi8(bits_.back());
        const __m128i lastValue = _mm_set1_epi8(values_.back());
        for (std::size_t start = 0; start <= lastStart; start += Step) {
            const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + start));
            const __m128i last =
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + start + n - 1));
            const __m128i hits =
                _mm_and_si128(_mm_cmpeq_epi8(_mm_or_si128(first, firstBits), firstValue),
                              _mm_cmpeq_epi8(_mm_or_si128(last, lastBits), lastValue));
            auto mask = static_cast<unsigned>(_mm_movemask_epi8(hits));
            if (lastStart - start < Step - 1) {
                mask &= (2u << (lastStart - start)) - 1;
            }
            for (; mask != 0; mask &= mask - 1) {
                if (MatchesAt(text + start + static_cast<std::size_t>(std::countr_zero(mask)))) {
                    return true;
                }
            }
        }
        return false;
#else
        if (matchCase_) {
            return Occurs(text, size, needle_);
        }
        for (std::size_t start = 0; start <= lastStart; ++start) {
            if (MatchesAt(text + start)) {
                return true;
            }
        }
        return false;
#endif
    }

  private:
    static constexpr char CaseBit = 0x20;

    bool MatchesAt(const char* p) const {
        for (std::size_t i = 0; i < values_.size(); ++i) {
            if (static_cast<char>(p[i] | bits_[i]) != values_[i]) {
                return false;
            }
        }
        return true;
    }

    [[maybe_unused]] bool matchCase_;  // only the scalar search reads it
    std::string_view needle_;
    std::string bits_;
    std::string values_;
};

}  // namespace

bool ContainsText(std::string_view haystack, std::string_view needle, LetterCase letters) {
    EventSearch search(needle, letters == LetterCase::Matched);
    // The text followed by the bytes the search may read past it.
    std::string text(haystack);
    text.append(SearchOverRead, '\0');
    return search.Matches(text.data(), haystack.size());
}

void FindNext(const Context& ctx) {
    MainState& state = ctx.state;
    LogEntryList& view = state.ViewQueue;

    if (const RowNumber selected = ctx.window.SelectedRow(); !selected.IsNone()) {
        state.SearchRow = selected;
    }
    const std::int64_t count = static_cast<std::int64_t>(view.Count());
    if (count == 0) {
        state.SearchRow = RowNumber();
        ctx.window.Beep();
        return;
    }

    const bool down = ctx.program.FindDirection[0] == 'D';
    // Leading spaces of the search text count; trailing ones do not.
    EventSearch search(ctx.program.FindText.Trimmed(), ctx.program.MatchCase != 0);
    std::int64_t row = state.SearchRow.Value();
    bool found = false;
    {
        // The rows are read in place; ViewQueue's Buffer is left at the last one read.
        InPlaceReading rows(view);
        for (;;) {
            if (down) {
                ++row;
                if (row > count) {
                    row = 0;
                    break;
                }
            } else {
                --row;
                if (row == 0) {
                    break;
                }
                if (row < 0 || row > count) {
                    row = count;  // from row 0, or a kept row the list no longer has: the last row
                }
            }
            // The stored text without its padding: the needle has no trailing spaces, so
            // wherever it occurs in the padded field it lies within these bytes.
            const EventText event = rows.At(RowNumber(row)).Event;
            if (search.Matches(event.data(), event.size())) {
                found = true;
                break;
            }
        }
    }
    state.SearchRow = RowNumber(row);
    if (found) {
        ctx.window.SelectRow(state.SearchRow);
    } else {
        ctx.window.Beep();
    }
}

}  // namespace quorvane
