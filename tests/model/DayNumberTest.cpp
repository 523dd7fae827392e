// SPDX-License-Identifier: MIT

#include "model/DayNumber.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace quorvane {
namespace {

// Checks the day count against fixed dates in both directions, so FromDate and ToDate must undo
// each other for each row. Day 0 is 28 December 1800, which puts 1 January 1801 at 4.
TEST(DayNumber, ConvertsCalendarDates) {
    const struct {
        CalendarDate Date;
        std::int32_t Day;
    } cases[] = {
        {{1800, 12, 28}, 0},    {{1801, 1, 1}, 4},     {{2000, 1, 1}, 72687},
        {{1998, 2, 13}, 72000}, {{2020, 1, 9}, 80000}, {{2099, 12, 31}, 109211},
        {{2100, 1, 1}, 109212}, {{1900, 3, 1}, 36222}, {{1900, 2, 28}, 36221},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DayNumber::FromDate(c.Date).Value(), c.Day) << c.Day;
        EXPECT_EQ(DayNumber(c.Day).ToDate(), c.Date) << c.Day;
    }
    // 1900 is not a leap year, 2000 is.
    EXPECT_EQ(
        DayNumber::FromDate({1900, 3, 1}).Value() - DayNumber::FromDate({1900, 2, 28}).Value(), 1);
    // 29 February lies between these two dates, hence 2 here where 1900 gives 1.
    EXPECT_EQ(
        DayNumber::FromDate({2000, 3, 1}).Value() - DayNumber::FromDate({2000, 2, 28}).Value(), 2);
}

}  // namespace
}  // namespace quorvane
