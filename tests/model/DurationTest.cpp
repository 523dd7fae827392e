// SPDX-License-Identifier: MIT

#include "model/Duration.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace quorvane {
namespace {

// Checks how a duration is made from a ratio of seconds or from a raw count, and read back as
// signed ten-thousandths. Both ways keep only the lowest nine digits, so a large value loses its
// leading digits instead of stopping at a maximum.
struct RatioCase {
    std::int64_t Numerator;
    std::int64_t Denominator;
    std::int32_t Expected;  // ten-thousandths
};

// 123456 s is 1,234,560,000 ten-thousandths, and nine digits of that leave 234,560,000.
TEST(Duration, StoresRoundedHalfAwayFromZeroAndKeepsFiveIntegerDigits) {
    const RatioCase cases[] = {
        {1, 18, 556},       // 0.05555... -> 0.0556
        {-1, 18, -556},     // -0.0556
        {512, 18, 284444},  // 28.4444
        {1, 4, 2500},       // exact
        {1, 20000, 1},      // 0.00005 rounds away from zero
        {-1, 20000, -1},
        {1, 20001, 0},             // just below half
        {123456, 1, 234560000},    // 123456 s keeps 23456
        {-123456, 1, -234560000},  // the sign stays
        {999999999, 10000, 999999999},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Duration::FromRatio(c.Numerator, c.Denominator).TenThousandths(), c.Expected)
            << c.Numerator << "/" << c.Denominator;
    }
    // Ordering respects the sign: -5000, then the default value, then 2500.
    EXPECT_LT(Duration::FromRatio(-1, 2), Duration());
    EXPECT_LT(Duration(), Duration::FromRatio(1, 4));
}

// The result is the remainder by 1,000,000,000 with the count's sign, so an exact multiple gives
// 0.
TEST(Duration, KeepsTheLowestNineDigitsOfAnyCount) {
    const struct {
        std::int64_t Count;
        std::int32_t Expected;
    } cases[] = {
        {1'234'567'890, 234'567'890},
        {-1'000'000'000, 0},
        {std::numeric_limits<std::int64_t>::max(), 854'775'807},
        {std::numeric_limits<std::int64_t>::min(), -854'775'808},  // no magnitude in int64
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Duration::FromTenThousandths(c.Count).TenThousandths(), c.Expected) << c.Count;
    }
}

}  // namespace
}  // namespace quorvane
