// SPDX-License-Identifier: MIT

#include "model/TimeValue.h"

#include <gtest/gtest.h>

namespace quorvane {
namespace {

// Checks the conversion between clock parts and the stored time number in both directions,
// including values outside the day.
TEST(TimeValue, CountsHundredthsPlusOneAndZeroForAllZeroParts) {
    EXPECT_EQ(TimeValue::FromClock({0, 0, 0, 0}).Value(), 0);
    EXPECT_EQ(TimeValue::FromClock({0, 0, 0, 1}).Value(), 2);
    EXPECT_EQ(TimeValue::FromClock({23, 59, 59, 99}).Value(), 8'640'000);
    // 10:15:40 is 36940 seconds, so 3694000 hundredths, plus one.
    EXPECT_EQ(TimeValue::FromClock({10, 15, 40, 0}).Value(), 3'694'001);

    EXPECT_EQ(TimeValue(8'640'000).ToClock(), (ClockTime{23, 59, 59, 99}));
    // Midnight reads back from 1, although FromClock gives 0 for it.
    EXPECT_EQ(TimeValue(1).ToClock(), (ClockTime{0, 0, 0, 0}));
    EXPECT_EQ(TimeValue(8'640'001).ToClock(), ClockTime{});  // out of range
    EXPECT_EQ(TimeValue(-5).ToClock(), ClockTime{});
}

}  // namespace
}  // namespace quorvane
