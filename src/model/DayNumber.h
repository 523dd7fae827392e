// SPDX-License-Identifier: MIT

#pragma once

#include <compare>
#include <cstdint>

namespace quorvane {

struct CalendarDate {
    int Year = 0;
    int Month = 0;  // 1..12
    int Day = 0;    // 1..31
    constexpr bool operator==(const CalendarDate&) const = default;
};

// A date as days counted from 28 December 1800 (day 0) in the Gregorian calendar:
// 1 January 1801 is day 4, 1 January 2000 is day 72687.
class DayNumber {
  public:
    static constexpr CalendarDate Day0 = {1800, 12, 28};
    static constexpr std::int32_t FirstValid = 4;       // 1 January 1801
    static constexpr std::int32_t LastValid = 109'211;  // 31 December 2099

    // Day 0, which IsInValidRange rejects, so a default value can serve as "no valid date".
    constexpr DayNumber() = default;
    constexpr explicit DayNumber(std::int32_t value) : value_(value) {}

    // The date is not checked. A day past the end of its month runs on into the next: 31 April
    // gives the same number as 1 May.
    static constexpr DayNumber FromDate(const CalendarDate& d) {
        return DayNumber(
            static_cast<std::int32_t>(DaysFromCivil(d.Year, d.Month, d.Day) - Day0FromCivil()));
    }

    constexpr CalendarDate ToDate() const { return CivilFromDays(value_ + Day0FromCivil()); }

    constexpr bool IsInValidRange() const { return value_ >= FirstValid && value_ <= LastValid; }
    constexpr std::int32_t Value() const { return value_; }
    constexpr auto operator<=>(const DayNumber&) const = default;

  private:
    // The shift between the two day counts, -61730: 1 January 2000 is 10957 days after 1 January
    // 1970, and 10957 + 61730 = 72687.
    static constexpr std::int64_t Day0FromCivil() {
        return DaysFromCivil(Day0.Year, Day0.Month, Day0.Day);
    }
    // Days since 1 January 1970 of a proleptic Gregorian date (era-based, exact for
    // negative years too).
    static constexpr std::int64_t DaysFromCivil(int y, int m, int d) {
        // Years are counted from 1 March, so a leap day falls at the end of its year and moves no
        // other month.
        y -= m <= 2 ? 1 : 0;
        // Division truncates toward zero; subtracting 399 first rounds negative years down, which
        // keeps `yoe` in 0..399.
        const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
        const std::int64_t yoe = y - era * 400;
        // Months count from March as 0, and (153 * month + 2) / 5 gives the days before each: 0,
        // 31, 61 and so on.
        const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
        const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
        return era * 146097 + doe - 719468;
    }

    static constexpr CalendarDate CivilFromDays(std::int64_t z) {
        z += 719468;
        const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
        const std::int64_t doe = z - era * 146097;
        // Takes out the leap days before dividing. On the last day of an era, 146096, the final
        // term keeps the result at 399 instead of 400.
        const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
        const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
        const std::int64_t mp = (5 * doy + 2) / 153;
        const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
        const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
        // January and February belong to the March-based year before, so they get the 1 back.
        const int y = static_cast<int>(yoe + era * 400 + (m <= 2 ? 1 : 0));
        return {y, m, d};
    }

    std::int32_t value_ = 0;
};

}  // namespace quorvane
