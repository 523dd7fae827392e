// SPDX-License-Identifier: MIT

#include "model/Simd.h"

#include <cstring>

#include "model/FixedText.h"

namespace quorvane::simd {

namespace {

// A plain search for a contiguous run of bytes; the needle is not empty.
bool Occurs(const char* haystack, std::size_t haystackSize, std::string_view needle) {
#if defined(__GLIBC__)
    return memmem(haystack, haystackSize, needle.data(), needle.size()) != nullptr;
#else
    // Without memmem: find each candidate first byte with memchr, then compare the rest.
    const char* p = haystack;
    // The last offset where the needle still fits. The caller must have ruled out a needle longer
    // than the haystack, or this subtraction would wrap.
    const char* last = haystack + (haystackSize - needle.size());
    while (p <= last) {
        // The extra 1 makes the candidate at last itself part of the search.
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

}  // namespace

std::size_t TrimmedLength(const char* p, std::size_t n) {
#if QUORVANE_SSE2
    const __m128i spaces = _mm_set1_epi8(' ');
    const auto spaceBits = [p, spaces](std::size_t at) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at));
        return static_cast<std::uint64_t>(
            static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, spaces))));
    };
    // Blocks are taken from the end backwards and lie wholly inside the data, so nothing outside
    // p[0, n) is read.
    while (n >= 64) {
        const std::size_t at = n - 64;
        // Bit k stands for the byte at + k, set when it is a space; the 64-bit type leaves room
        // for the shift by 48.
        const std::uint64_t same = spaceBits(at) | spaceBits(at + 16) << 16 |
                                   spaceBits(at + 32) << 32 | spaceBits(at + 48) << 48;
        // If only the first 10 bytes of the block hold text, the highest clear bit is 9, bit_width
        // gives 10 and the length is at + 10.
        if (same != ~std::uint64_t{0}) {
            // The highest byte that is not a space ends the text.
            return at + static_cast<std::size_t>(std::bit_width(~same));
        }
        n = at;
    }
#endif
    return TrimmedLengthScalar(p, n);
}

TextPattern::TextPattern(std::string_view text, bool foldLetters) {
    constexpr char CaseBit = 0x20;
    bool exact = true;
    for (const char c : text) {
        const char lower = LowerAscii(c);
        const bool letter = foldLetters && lower >= 'a' && lower <= 'z';
        // One folded letter ends exactness; a text such as "123" stays exact even with folding on.
        exact = exact && !letter;
        bits_.push_back(letter ? CaseBit : 0);
        values_.push_back(letter ? lower : c);
    }
    // The views are taken only after the loop, since growing the strings could move their bytes.
    pattern_ = Pattern{bits_, values_, exact};
}

bool ContainsScalar(const char* text, std::size_t size, const Pattern& pattern) {
    const std::size_t n = pattern.Values.size();
    // An empty pattern is never found. The size test also keeps size - n below, and the
    // subtraction in Occurs, from wrapping.
    if (n == 0 || n > size) {
        return false;
    }
    if (pattern.Exact) {
        return Occurs(text, size, pattern.Values);
    }
    for (std::size_t start = 0; start <= size - n; ++start) {
        if (MatchesAt(text + start, pattern)) {
            return true;
        }
    }
    return false;
}

}  // namespace quorvane::simd
