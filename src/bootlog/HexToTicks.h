// SPDX-License-Identifier: MIT

#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace quorvane {

// The log's clock ticks 18 times a second; durations are counted at that rate.
inline constexpr std::int64_t TicksPerSecond = 18;
// A tick stamp as a time of day: 5.556 hundredths of a second per tick, the fraction
// 5556 / 1000 truncated toward zero. Deliberately not the 100 / 18 that durations use,
// so that times of day stay those the viewer has always shown.
inline constexpr std::int64_t TickHundredthsNumerator = 5556;
inline constexpr std::int64_t TickHundredthsDenominator = 1000;

// The tick value of a log line's 8-character tick field; 0 means no valid stamp.
// Lower-case letters count as upper case and trailing spaces are ignored; any other
// character that is not a hexadecimal digit makes the result 0. The value is taken
// modulo 2^32 as a signed number, so "FFFFFFFF" gives -1.
//
// The digits are read eight at a time as one 64-bit word (hex::WordValue); a field of
// eight digits, the one of almost every line, is one word.
inline std::int32_t HexToTicks(std::string_view field);

namespace hex {

// Eight bytes from p as one word, p[0] in its lowest byte.
inline std::uint64_t LoadWord(const char* p) {
    std::uint64_t v = 0;
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(&v, p, sizeof v);
    } else {
        for (std::size_t i = 0; i < sizeof v; ++i) {
            v |= std::uint64_t{static_cast<unsigned char>(p[i])} << (8 * i);
        }
    }
    return v;
}

// The value of eight hexadecimal digits (either case) in `v`, the first digit in its
// lowest byte; false, with `value` unchanged, when a byte is no such digit.
inline bool WordValue(std::uint64_t v, std::uint32_t& value) {
    constexpr std::uint64_t Ones = 0x0101010101010101;
    constexpr std::uint64_t High = Ones * 0x80;
    // With every byte below 128, adding a constant below 129 to each carries into no
    // other byte, so bit 7 of each byte tells whether it reached 128: whether the byte
    // is at least (or at most) a bound.
    const std::uint64_t digit = (v + Ones * (0x80 - '0')) & ~(v + Ones * (0x7F - '9'));
    const std::uint64_t lower = v | Ones * 0x20;  // letters in lower case
    const std::uint64_t letter = (lower + Ones * (0x80 - 'a')) & ~(lower + Ones * (0x7F - 'f'));
    if ((v & High) != 0 || ((digit | letter) & High) != High) {
        return false;
    }
    // Each byte's value: its low four bits, plus 9 for a letter (A is 0x41).
    const std::uint64_t nibbles = (v & Ones * 0x0F) + ((letter & High) >> 7) * 9;
    // Pairs of digits into bytes, pairs of bytes into 16 bits, then 32.
    std::uint64_t t = ((nibbles << 4) + (nibbles >> 8)) & 0x00FF00FF00FF00FF;
    t = ((t << 8) + (t >> 16)) & 0x0000FFFF0000FFFF;
    t = ((t << 16) + (t >> 32)) & 0xFFFFFFFF;
    value = static_cast<std::uint32_t>(t);
    return true;
}

// HexToTicks for every field but one of eight characters that ends in a digit: trailing
// spaces cut, then the digits eight at a time, the first group led by '0's to eight.
std::int32_t TicksOfGroups(std::string_view field);

}  // namespace hex

inline std::int32_t HexToTicks(std::string_view field) {
    // Nearly every field: eight characters that end in a digit, so no trailing spaces to
    // cut, and one word.
    if (field.size() == 8 && field.back() != ' ') {
        std::uint32_t value = 0;
        return hex::WordValue(hex::LoadWord(field.data()), value) ? static_cast<std::int32_t>(value)
                                                                  : 0;
    }
    return hex::TicksOfGroups(field);
}

}  // namespace quorvane
