// SPDX-License-Identifier: MIT

#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>

#include "model/Simd.h"

#if QUORVANE_SSE2
#include <emmintrin.h>
#endif

namespace quorvane {

// Removes the trailing spaces (byte 32 only) of a text.
constexpr std::string_view TrimTrailingSpaces(std::string_view text) {
    std::size_t end = text.size();
    if (!std::is_constant_evaluated()) {
#if QUORVANE_SSE2
        // Sixty-four bytes at a time, one branch for each: a padded record (a line of
        // 128 bytes, an event of 200, an export line of 1024) often ends in hundreds of
        // spaces, and where its text ends varies from one record to the next.
        const __m128i spaces = _mm_set1_epi8(' ');
        const auto spaceBits = [&text, spaces](std::size_t at) {
            const __m128i bytes =
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + at));
            return static_cast<std::uint64_t>(
                static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, spaces))));
        };
        while (end >= 64) {
            const std::size_t at = end - 64;
            const std::uint64_t same = spaceBits(at) | spaceBits(at + 16) << 16 |
                                       spaceBits(at + 32) << 32 | spaceBits(at + 48) << 48;
            if (same != ~std::uint64_t{0}) {
                // The highest byte that is not a space ends the text.
                return text.substr(0, at + static_cast<std::size_t>(std::bit_width(~same)));
            }
            end = at;
        }
#endif
        // Eight bytes at a time while they are all spaces.
        constexpr std::uint64_t Spaces = 0x2020'2020'2020'2020u;
        while (end >= sizeof Spaces) {
            std::uint64_t word = 0;
            std::memcpy(&word, text.data() + end - sizeof word, sizeof word);
            if (word != Spaces) {
                break;
            }
            end -= sizeof word;
        }
    }
    while (end > 0 && text[end - 1] == ' ') {
        --end;
    }
    return text.substr(0, end);
}

// A text of exactly N bytes, padded on the right with spaces; a longer value is cut.
// Bytes are kept as they are (Windows ANSI code page), never converted.
template <std::size_t N>
class FixedText {
  public:
    static constexpr std::size_t Length = N;

    constexpr FixedText() { chars_.fill(' '); }
    constexpr explicit FixedText(std::string_view value) { Assign(value); }

    constexpr void Assign(std::string_view value) {
        const std::size_t n = std::min(value.size(), N);
        std::copy_n(value.data(), n, chars_.data());
        std::fill(chars_.begin() + static_cast<std::ptrdiff_t>(n), chars_.end(), ' ');
    }

    // All N bytes, trailing spaces included.
    constexpr std::string_view View() const { return {chars_.data(), N}; }
    // The text without its trailing spaces.
    constexpr std::string_view Trimmed() const { return TrimTrailingSpaces(View()); }
    constexpr bool IsBlank() const { return Trimmed().empty(); }

    constexpr char* data() { return chars_.data(); }
    constexpr const char* data() const { return chars_.data(); }
    constexpr char& operator[](std::size_t i) { return chars_[i]; }
    constexpr char operator[](std::size_t i) const { return chars_[i]; }

    constexpr bool operator==(const FixedText&) const = default;

  private:
    std::array<char, N> chars_;
};

// Upper-cases the letters a to z only; every other byte, accented letters included, stays.
constexpr char UpperAscii(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
}
constexpr char LowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
}

std::string UpperAscii(std::string_view text);
std::string LowerAscii(std::string_view text);

// A file name as the program keeps it (the log's, the last export's): 128 characters, so
// also the longest path a file dialog may give.
using FileNameText = FixedText<128>;

}  // namespace quorvane
