// SPDX-License-Identifier: MIT

#pragma once

#include <bit>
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
// A field of eight hexadecimal digits, the one of almost every line, is read at once as
// one 64-bit word; every other field digit by digit (HexToTicksPerDigit), with the same
// result.
inline std::int32_t HexToTicks(std::string_view field);

// HexToTicks one digit at a time, for any field.
std::int32_t HexToTicksPerDigit(std::string_view field);

inline std::int32_t HexToTicks(std::string_view field) {
    if constexpr (std::endian::native == std::endian::little) {
        if (field.size() == 8) {
            constexpr std::uint64_t Ones = 0x0101010101010101;
            constexpr std::uint64_t High = Ones * 0x80;
            std::uint64_t v = 0;
            std::memcpy(&v, field.data(), sizeof v);  // the first digit in the lowest byte
            // With every byte below 128, adding a constant below 129 to each carries into
            // no other byte, so bit 7 of each byte tells whether it reached 128: whether
            // the byte is at least (or at most) a bound.
            const std::uint64_t digit = (v + Ones * (0x80 - '0')) & ~(v + Ones * (0x7F - '9'));
            const std::uint64_t lower = v | Ones * 0x20;  // letters in lower case
            const std::uint64_t letter =
                (lower + Ones * (0x80 - 'a')) & ~(lower + Ones * (0x7F - 'f'));
            if ((v & High) == 0 && ((digit | letter) & High) == High) {
                // Each byte's value: its low four bits, plus 9 for a letter (A is 0x41).
                const std::uint64_t nibbles = (v & Ones * 0x0F) + ((letter & High) >> 7) * 9;
                // Pairs of digits into bytes, pairs of bytes into 16 bits, then 32.
                std::uint64_t t = ((nibbles << 4) + (nibbles >> 8)) & 0x00FF00FF00FF00FF;
                t = ((t << 8) + (t >> 16)) & 0x0000FFFF0000FFFF;
                t = ((t << 16) + (t >> 32)) & 0xFFFFFFFF;
                return static_cast<std::int32_t>(static_cast<std::uint32_t>(t));
            }
        }
    }
    return HexToTicksPerDigit(field);
}

}  // namespace quorvane
