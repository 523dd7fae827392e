// SPDX-License-Identifier: MIT

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "model/DayNumber.h"
#include "model/Duration.h"
#include "model/FixedText.h"
#include "model/FixedTexts.h"
#include "model/TimeValue.h"

namespace quorvane {
namespace {

TEST(FixedText, PadsCutsAndTrims) {
    const FixedText<5> shortValue("ab");
    EXPECT_EQ(shortValue.View(), "ab   ");
    EXPECT_EQ(shortValue.Trimmed(), "ab");

    // A text longer than the width loses its end, so the five leading characters of the seven
    // remain.
    const FixedText<5> longValue("abcdefg");
    EXPECT_EQ(longValue.View(), "abcde");

    // Only spaces are trailing: a tab or NUL at the end stays.
    const FixedText<5> tabbed(std::string_view("a\t\0", 3));
    // The length 3 is given explicitly on both sides because a view built from the bare literal
    // would stop at the NUL. The two padding spaces are trimmed and the tab and NUL are kept.
    EXPECT_EQ(tabbed.Trimmed(), std::string_view("a\t\0", 3));

    EXPECT_TRUE(FixedText<3>().IsBlank());
    EXPECT_EQ(FixedText<4>(" x").Trimmed(), " x");  // leading spaces stay
}

TEST(FixedText, TrimsTrailingSpacesWhereverTheTextEnds) {
    // Texts of many lengths, each with its last other byte at every position, against a
    // plain loop.
    for (const std::size_t length : {0u, 7u, 8u, 15u, 16u, 63u, 64u, 65u, 128u, 200u, 1024u}) {
        for (std::size_t last = 0; last <= length; ++last) {
            std::string text(length, ' ');
            for (std::size_t i = 0; i < last; ++i) {
                // Every third byte is a space inside the text, which must survive. The others are
                // 0x21 at even positions and 0xA1 at odd ones, so both halves of the byte range
                // occur.
                text[i] = i % 3 == 0 ? ' ' : static_cast<char>(0x20 + 0x80 * (i % 2) + 1);
            }
            // With last at 0 the text is all spaces and the expected size is 0. Otherwise this
            // overwrites the final byte, which the pattern may have made a space, as at last = 1.
            if (last > 0) {
                text[last - 1] = '\xA0';  // a byte that is a space only in bit 7's absence
            }
            std::size_t expected = text.size();
            while (expected > 0 && text[expected - 1] == ' ') {
                --expected;
            }
            ASSERT_EQ(TrimTrailingSpaces(text).size(), expected) << length << " " << last;
        }
    }
}

TEST(FixedText, UpperCasesOnlyAsciiLetters) {
    // The brace directly follows z in ASCII, so it catches a range check that runs one too far.
    // Bytes from 0x80 up pass unchanged.
    EXPECT_EQ(UpperAscii("LoadFailed \xe9\xe0 z{"), "LOADFAILED \xe9\xe0 Z{");
    EXPECT_EQ(LowerAscii("C:\\BOOTLOG.TXT \xc9"), "c:\\bootlog.txt \xc9");
}

struct RatioCase {
    std::int64_t Numerator;
    std::int64_t Denominator;
    std::int32_t Expected;  // ten-thousandths
};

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
    // 123456/1 gives 1,234,560,000 ten-thousandths; dropping the digit above the lowest nine
    // leaves 234,560,000.
    for (const auto& c : cases) {
        EXPECT_EQ(Duration::FromRatio(c.Numerator, c.Denominator).TenThousandths(), c.Expected)
            << c.Numerator << "/" << c.Denominator;
    }
    EXPECT_LT(Duration::FromRatio(-1, 2), Duration());
    EXPECT_LT(Duration(), Duration::FromRatio(1, 4));
}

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

TEST(DayNumber, ConvertsCalendarDates) {
    const struct {
        CalendarDate Date;
        std::int32_t Day;
    } cases[] = {
        {{1800, 12, 28}, 0},    {{1801, 1, 1}, 4},     {{2000, 1, 1}, 72687},
        {{1998, 2, 13}, 72000}, {{2020, 1, 9}, 80000}, {{2099, 12, 31}, 109211},
        {{2100, 1, 1}, 109212}, {{1900, 3, 1}, 36222}, {{1900, 2, 28}, 36221},
    };
    // Each pair is checked in both directions. Day 0 is 28 December 1800, so 1 January 1801 is
    // four days later.
    for (const auto& c : cases) {
        EXPECT_EQ(DayNumber::FromDate(c.Date).Value(), c.Day) << c.Day;
        EXPECT_EQ(DayNumber(c.Day).ToDate(), c.Date) << c.Day;
    }
    // 1900 is not a leap year, 2000 is.
    EXPECT_EQ(
        DayNumber::FromDate({1900, 3, 1}).Value() - DayNumber::FromDate({1900, 2, 28}).Value(), 1);
    EXPECT_EQ(
        DayNumber::FromDate({2000, 3, 1}).Value() - DayNumber::FromDate({2000, 2, 28}).Value(), 2);
}

TEST(TimeValue, CountsHundredthsPlusOneAndZeroForAllZeroParts) {
    // Midnight exactly gives 0 rather than 1, while one hundredth past it gives 2.
    EXPECT_EQ(TimeValue::FromClock({0, 0, 0, 0}).Value(), 0);
    EXPECT_EQ(TimeValue::FromClock({0, 0, 0, 1}).Value(), 2);
    EXPECT_EQ(TimeValue::FromClock({23, 59, 59, 99}).Value(), 8'640'000);
    // 10:15:40 is 36,940 seconds, or 3,694,000 hundredths, plus one.
    EXPECT_EQ(TimeValue::FromClock({10, 15, 40, 0}).Value(), 3'694'001);

    EXPECT_EQ(TimeValue(8'640'000).ToClock(), (ClockTime{23, 59, 59, 99}));
    // Value 1 also reads back as midnight, though FromClock gives 0 for it, so this value does not
    // survive a round trip.
    EXPECT_EQ(TimeValue(1).ToClock(), (ClockTime{0, 0, 0, 0}));
    EXPECT_EQ(TimeValue(8'640'001).ToClock(), ClockTime{});  // out of range
    EXPECT_EQ(TimeValue(-5).ToClock(), ClockTime{});
}

TEST(FixedTexts, NewLogAdvice) {
    EXPECT_EQ(NewLogAdvice.size(), 156u);
    EXPECT_EQ(NewLogAdvice.substr(0, 3), "\r\rY");
    EXPECT_EQ(NewLogAdvice.find('\n'), std::string_view::npos);
}

}  // namespace
}  // namespace quorvane
