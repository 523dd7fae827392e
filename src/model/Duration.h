// SPDX-License-Identifier: MIT

#pragma once

#include <compare>
#include <cstdint>

namespace quorvane {

// An exact signed decimal of seconds with four decimals, held as an integer count of
// ten-thousandths. Range -99999.9999 to 99999.9999: when a value is stored, more than
// four decimals are rounded half away from zero and only the lowest five integer
// digits are kept (the sign stays).
class Duration {
  public:
    static constexpr std::int64_t Scale = 10000;  // ten-thousandths per second

    constexpr Duration() = default;

    // Stores an exact count of ten-thousandths, keeping its lowest nine digits.
    static constexpr Duration FromTenThousandths(std::int64_t value) {
        if (value > -Kept && value < Kept) {
            return Duration(static_cast<std::int32_t>(value));  // all nine digits kept
        }
        // The magnitude in unsigned arithmetic, where even the most negative count has one.
        const auto wide = static_cast<std::uint64_t>(value);
        const auto kept = static_cast<std::int32_t>((value < 0 ? 0 - wide : wide) % Kept);
        return Duration(value < 0 ? -kept : kept);
    }

    // Stores numerator / denominator seconds. |numerator| must stay below 2^58 / Scale.
    static constexpr Duration FromRatio(std::int64_t numerator, std::int64_t denominator) {
        const bool negative = (numerator < 0) != (denominator < 0);
        const std::int64_t num = (numerator < 0 ? -numerator : numerator) * Scale;
        const std::int64_t den = denominator < 0 ? -denominator : denominator;
        const std::int64_t rounded = (2 * num + den) / (2 * den);  // half away from zero
        return FromTenThousandths(negative ? -rounded : rounded);
    }

    constexpr std::int32_t TenThousandths() const { return value_; }
    constexpr bool IsZero() const { return value_ == 0; }

    constexpr auto operator<=>(const Duration&) const = default;

  private:
    static constexpr std::int64_t Kept = 1'000'000'000;  // counts are kept modulo this

    constexpr explicit Duration(std::int32_t value) : value_(value) {}

    std::int32_t value_ = 0;
};

}  // namespace quorvane
