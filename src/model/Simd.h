// SPDX-License-Identifier: MIT

#pragma once

// The byte scans every hot loop of the program uses, each in two versions side by side:
// one that looks at sixteen bytes at once with SSE2, and its scalar twin, which gives
// the same answer one byte (or one word) at a time. The callers name only the scan; the
// build decides which version runs.
//
// Whether the SSE2 versions run: wherever the compiler targets SSE2 (every x86-64
// build), unless QUORVANE_SCALAR is defined. The scalar twins are what every other
// processor runs; the QUORVANE_SCALAR build keeps them in use and tested on x86-64 too,
// and tests/model/SimdTest.cpp holds each version against its twin.
//
// The over-read rule, the same for every scan here: a scan of the bytes p[0, n) may read
// up to ScanOverRead bytes after them, p[n, n + ScanOverRead), whose values decide
// nothing, and nothing before p. A caller's buffer must therefore keep ScanOverRead
// readable bytes behind the data it scans (zeros, or whatever follows: the scan's
// answer does not depend on them). The scalar twins read nothing past the data, but the
// callers provide the bytes all the same, so that either build may run on any buffer.
#if defined(__SSE2__) && !defined(QUORVANE_SCALAR)
#define QUORVANE_SSE2 1
#else
#define QUORVANE_SSE2 0
#endif

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#if QUORVANE_SSE2
#include <emmintrin.h>
#endif

namespace quorvane::simd {

// The bytes one vector load takes.
inline constexpr std::size_t BlockBytes = 16;
// How far past its data a scan may read: one load that begins at the data's last byte
// reaches BlockBytes - 1 bytes past it.
inline constexpr std::size_t ScanOverRead = BlockBytes - 1;

// --- The first of a few byte values -------------------------------------------------

// The offset in p[0, n) of the first byte equal to one of `Bytes`, or n when there is
// none. FindAnyOf may read ScanOverRead bytes past the data; its twin reads none.
template <char... Bytes>
std::size_t FindAnyOfScalar(const char* p, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
        const char c = p[i];
        if (((c == Bytes) || ...)) {
            return i;
        }
    }
    return n;
}

template <char... Bytes>
std::size_t FindAnyOf(const char* p, std::size_t n) {
#if QUORVANE_SSE2
    for (std::size_t i = 0; i < n; i += BlockBytes) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        __m128i hits = _mm_setzero_si128();
        ((hits = _mm_or_si128(hits, _mm_cmpeq_epi8(bytes, _mm_set1_epi8(Bytes)))), ...);
        const auto mask = static_cast<unsigned>(_mm_movemask_epi8(hits));
        if (mask != 0) {
            // A hit among the bytes read past the data is no hit.
            return std::min(n, i + static_cast<std::size_t>(std::countr_zero(mask)));
        }
    }
    return n;
#else
    return FindAnyOfScalar<Bytes...>(p, n);
#endif
}

// --- Trailing spaces --------------------------------------------------------------

// The length of p[0, n) without its trailing spaces (byte 32 only). Reads only p[0, n).
//
// Eight bytes at a time while they are all spaces, then byte by byte.
inline std::size_t TrimmedLengthScalar(const char* p, std::size_t n) {
    constexpr std::uint64_t Spaces = 0x2020'2020'2020'2020u;
    while (n >= sizeof Spaces) {
        std::uint64_t word = 0;
        std::memcpy(&word, p + n - sizeof word, sizeof word);
        if (word != Spaces) {
            break;
        }
        n -= sizeof word;
    }
    while (n > 0 && p[n - 1] == ' ') {
        --n;
    }
    return n;
}

// Sixty-four bytes at a time, one branch for each: a padded record (a line of 128
// bytes, an event of 200, an export line of 1024) often ends in hundreds of spaces, and
// where its text ends varies from one record to the next. What is left below 64 bytes
// goes as in the scalar twin. (Out of line: the reader's loop, which calls it for the
// rare line that ends in a space, keeps its registers for the lines that do not.)
std::size_t TrimmedLength(const char* p, std::size_t n);

// --- Printable ASCII ------------------------------------------------------------------

// True when every byte of p[0, n) is printable ASCII, 0x20 to 0x7E. Reads only p[0, n).
//
// Eight bytes at a time: a word has a byte under 0x20, at 0x7F or at 0x80 and above
// when one of these tests sets that byte's high bit.
inline bool AllPrintableAsciiScalar(const char* p, std::size_t n) {
    constexpr std::uint64_t Ones = 0x0101010101010101;
    constexpr std::uint64_t Highs = Ones * 0x80;
    std::size_t i = 0;
    std::uint64_t found = 0;
    for (; i + sizeof(std::uint64_t) <= n; i += sizeof(std::uint64_t)) {
        std::uint64_t word = 0;
        std::memcpy(&word, p + i, sizeof word);
        const std::uint64_t del = word ^ (Ones * 0x7F);
        found |= word | ((word - Ones * 0x20) & ~word) | ((del - Ones) & ~del);
    }
    for (; i < n; ++i) {
        const auto byte = static_cast<unsigned char>(p[i]);
        found |= byte < 0x20 || byte >= 0x7F ? Highs : 0;
    }
    return (found & Highs) == 0;
}

// Sixteen bytes at a time, taken as signed: a printable byte is above 0x1F and below
// 0x7F, and every byte from 0x80 on is negative. The bytes after the last whole block
// go as in the scalar twin.
inline bool AllPrintableAscii(const char* p, std::size_t n) {
#if QUORVANE_SSE2
    const __m128i below = _mm_set1_epi8(0x1F);
    const __m128i above = _mm_set1_epi8(0x7F);
    __m128i printable = _mm_set1_epi8(-1);
    std::size_t i = 0;
    for (; i + BlockBytes <= n; i += BlockBytes) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        printable = _mm_and_si128(
            printable, _mm_and_si128(_mm_cmpgt_epi8(bytes, below), _mm_cmplt_epi8(bytes, above)));
    }
    if (_mm_movemask_epi8(printable) != 0xFFFF) {
        return false;
    }
    return AllPrintableAsciiScalar(p + i, n - i);
#else
    return AllPrintableAsciiScalar(p, n);
#endif
}

// --- A short pattern known when compiling ---------------------------------------------

// N bytes to look for, each through a mask: a text byte t matches byte i of the pattern
// when (t | Bits[i]) == Values[i]. A Bits byte of 0x20 on a lower-case letter takes the
// letter in either case; 0 asks for the byte itself.
template <std::size_t N>
struct FixedPattern {
    char Bits[N];
    char Values[N];
};

// True when `Wanted` occurs in text[0, size). ContainsFixed may read ScanOverRead
// bytes past the text; its twin reads none.
//
// Every offset is compared whole; no branch depends on what the text holds.
template <FixedPattern Wanted, std::size_t N = sizeof Wanted.Values>
bool ContainsFixedScalar(const char* text, std::size_t size) {
    bool found = false;
    for (std::size_t i = 0; i + N <= size; ++i) {
        bool here = true;
        for (std::size_t k = 0; k < N; ++k) {
            here &= static_cast<char>(text[i + k] | Wanted.Bits[k]) == Wanted.Values[k];
        }
        found |= here;
    }
    return found;
}

// Sixteen starting offsets per step, each compared with all N bytes of the pattern.
// Most runs of sixteen hold no match of its first byte, which the first comparison
// alone shows. Offsets where the pattern would run past the text are masked off, so the
// bytes read past it decide nothing.
template <FixedPattern Wanted, std::size_t N = sizeof Wanted.Values>
bool ContainsFixed(const char* text, std::size_t size) {
    static_assert(N >= 1 && N <= BlockBytes);
#if QUORVANE_SSE2
    if (size < N) {
        return false;
    }
    const std::size_t starts = size - N + 1;
    for (std::size_t i = 0; i < starts; i += BlockBytes) {
        // The N loads from text + i reach text + i + N - 1 + 15: at most ScanOverRead
        // past the last byte, as i + N - 1 < size.
        const auto matches = [p = text + i](std::size_t k) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + k));
            return _mm_cmpeq_epi8(_mm_or_si128(bytes, _mm_set1_epi8(Wanted.Bits[k])),
                                  _mm_set1_epi8(Wanted.Values[k]));
        };
        __m128i hits = matches(0);
        if (_mm_movemask_epi8(hits) == 0) {
            continue;
        }
        for (std::size_t k = 1; k < N; ++k) {
            hits = _mm_and_si128(hits, matches(k));
        }
        auto mask = static_cast<unsigned>(_mm_movemask_epi8(hits));
        if (starts - i < BlockBytes) {
            mask &= (1u << (starts - i)) - 1;
        }
        if (mask != 0) {
            return true;
        }
    }
    return false;
#else
    return ContainsFixedScalar<Wanted>(text, size);
#endif
}

// --- A pattern given at run time ------------------------------------------------------

// A pattern of bytes matched through masks as FixedPattern's are: Bits and Values of
// the same length, at least 1. `Exact` when every Bits byte is 0 (the bytes themselves
// are sought), which the scalar search finds with the C library's own search.
struct Pattern {
    std::string_view Bits;
    std::string_view Values;
    bool Exact = false;
};

// The Pattern of a text: its bytes themselves, or with the letters a to z each taken
// in either case (a letter gets bit 5, which makes A and a both a and no other byte;
// every other byte gets no bits and must be equal). Neither copyable nor movable, as
// the pattern refers to its own bytes.
class TextPattern {
  public:
    TextPattern(std::string_view text, bool foldLetters);
    TextPattern(const TextPattern&) = delete;
    TextPattern& operator=(const TextPattern&) = delete;

    const Pattern& Get() const { return pattern_; }

  private:
    std::string bits_;
    std::string values_;
    Pattern pattern_;
};

// True when `pattern` occurs in text[0, size). Contains may read ScanOverRead bytes
// past the text; its twin reads none.
bool ContainsScalar(const char* text, std::size_t size, const Pattern& pattern);

// True when the pattern matches at p[0, pattern length).
inline bool MatchesAt(const char* p, const Pattern& pattern) {
    for (std::size_t i = 0; i < pattern.Values.size(); ++i) {
        if (static_cast<char>(p[i] | pattern.Bits[i]) != pattern.Values[i]) {
            return false;
        }
    }
    return true;
}

// Sixteen starting offsets at a time, kept only where both the first and the last byte
// of the pattern match; the bytes between are checked for those alone. Offsets past the
// last start are masked off, so the bytes read beyond the text decide nothing.
inline bool Contains(const char* text, std::size_t size, const Pattern& pattern) {
#if QUORVANE_SSE2
    const std::size_t n = pattern.Values.size();
    if (n == 0 || n > size) {
        return false;
    }
    const std::size_t lastStart = size - n;
    const __m128i firstBits = _mm_set1_epi8(pattern.Bits.front());
    const __m128i firstValue = _mm_set1_epi8(pattern.Values.front());
    const __m128i lastBits = _mm_set1_epi8(pattern.Bits.back());
    const __m128i lastValue = _mm_set1_epi8(pattern.Values.back());
    for (std::size_t start = 0; start <= lastStart; start += BlockBytes) {
        // The second load reaches text + start + n - 1 + 15: at most ScanOverRead past
        // the last byte, as start + n - 1 < size.
        const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + start));
        const __m128i last =
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + start + n - 1));
        const __m128i hits =
            _mm_and_si128(_mm_cmpeq_epi8(_mm_or_si128(first, firstBits), firstValue),
                          _mm_cmpeq_epi8(_mm_or_si128(last, lastBits), lastValue));
        auto mask = static_cast<unsigned>(_mm_movemask_epi8(hits));
        if (lastStart - start < BlockBytes - 1) {
            mask &= (2u << (lastStart - start)) - 1;
        }
        for (; mask != 0; mask &= mask - 1) {
            if (MatchesAt(text + start + static_cast<std::size_t>(std::countr_zero(mask)),
                          pattern)) {
                return true;
            }
        }
    }
    return false;
#else
    return ContainsScalar(text, size, pattern);
#endif
}

}  // namespace quorvane::simd
