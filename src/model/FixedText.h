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

namespace quorvane {

// Removes the trailing spaces (byte 32 only) of a text.
constexpr std::string_view TrimTrailingSpaces(std::string_view text) {
    if (!std::is_constant_evaluated()) {
        return text.substr(0, simd::TrimmedLength(text.data(), text.size()));
    }
    std::size_t end = text.size();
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

// The text the Find dialog searches for: 20 characters, blank until the dialog is first
// used.
using SearchText = FixedText<20>;

}  // namespace quorvane
