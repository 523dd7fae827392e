// SPDX-License-Identifier: MIT

// HexToTicks on any field, checked against a plain reading of the hexadecimal digits.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzTarget.h"
#include "Require.h"
#include "bootlog/HexToTicks.h"

namespace {

// The field without its trailing spaces must be hexadecimal digits alone; the value is
// that of its last eight digits (the rest is a multiple of 2^32).
std::int32_t ReferenceTicks(std::string_view field) {
    std::string digits(field);
    digits.erase(digits.find_last_not_of(' ') + 1);
    if (digits.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) {
        return 0;
    }
    if (digits.empty()) {
        return 0;
    }
    if (digits.size() > 8) {
        digits.erase(0, digits.size() - 8);
    }
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(std::stoul(digits, nullptr, 16)));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using quorvane::fuzz::Require;
    const std::string_view field(reinterpret_cast<const char*>(data), size);
    const std::int32_t ticks = quorvane::HexToTicks(field);
    Require(ticks == ReferenceTicks(field), "HexToTicks reads the digits as hexadecimal");
    // The reader passes characters 2 to 9 of a line.
    const std::string_view stamp = field.substr(0, 8);
    Require(quorvane::HexToTicks(stamp) == ReferenceTicks(stamp), "a tick field reads the same");
    return 0;
}
