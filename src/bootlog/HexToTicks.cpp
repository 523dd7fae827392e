// SPDX-License-Identifier: MIT

#include "bootlog/HexToTicks.h"

#include <array>
#include <cstdint>

#include "model/FixedText.h"

namespace quorvane {

namespace {

// The value of each byte as a hex digit, either case; 0xFF for a byte that is not one.
constexpr std::array<std::uint8_t, 256> DigitValues = [] {
    std::array<std::uint8_t, 256> values{};
    values.fill(0xFF);
    for (std::size_t c = 0; c < 10; ++c) {
        values['0' + c] = static_cast<std::uint8_t>(c);
    }
    for (std::size_t c = 0; c < 6; ++c) {
        values['A' + c] = static_cast<std::uint8_t>(10 + c);
        values['a' + c] = static_cast<std::uint8_t>(10 + c);
    }
    return values;
}();

}  // namespace

std::int32_t HexToTicksPerDigit(std::string_view field) {
    const std::string_view digits = TrimTrailingSpaces(field);
    std::uint32_t value = 0;  // unsigned, so the wrap modulo 2^32 is well defined
    std::uint32_t invalid = 0;
    for (const char c : digits) {
        const std::uint32_t digit = DigitValues[static_cast<unsigned char>(c)];
        invalid |= digit;  // 0xFF has bit 7 set, which no digit has
        value = value * 16 + (digit & 0xF);
    }
    return (invalid & 0x80) != 0 ? 0 : static_cast<std::int32_t>(value);
}

}  // namespace quorvane
