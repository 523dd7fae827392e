// SPDX-License-Identifier: MIT

#include "model/ShortDateTime.h"

#include <gtest/gtest.h>

#include <string>

namespace quorvane {
namespace {

// Checks the text that FormatShortDate and FormatShortTime build from a day or time number and the
// regional settings. Each table row sets up the settings, wraps the raw number in DayNumber or
// TimeValue and compares the whole string, so fill characters and width count as much as digits.
// Numbers outside the accepted range are rows too: a date then keeps its separators with blanks
// for digits, and a time reads as midnight.
TEST(FormatShortDate, PatternsReducedToOrderSeparatorFillAndYearDigits) {
    struct Case {
        std::string Pattern;
        std::int32_t Day;
        std::string Expected;
    };
    // Day 72000 is 13 February 1998, and 72687 is 687 days later, 1 January 2000. The range runs
    // from 4, which is 1 January 1801 and so shows year 01, to 109211. Weekday and month names in
    // a pattern give no words, only the number of the month.
    const std::vector<Case> cases = {
        {"MM/dd/yy", 72000, "02/13/98"},
        {"MM/dd/yy", 80000, "01/09/20"},
        {"dd.MM.yyyy", 72000, "13.02.1998"},
        {"dd.MM.yyyy", 80000, "09.01.2020"},
        {"d/M/yy", 72000, "13/ 2/98"},
        {"d/M/yy", 80000, " 9/ 1/20"},
        {"M/d/yy", 72000, " 2/13/98"},
        {"M/d/yy", 80000, " 1/ 9/20"},
        {"yyyy-MM-dd", 72000, "1998-02-13"},
        {"yyyy-MM-dd", 80000, "2020-01-09"},
        {"dddd, d MMMM yyyy", 72000, "13 02 1998"},
        {"dddd, d MMMM yyyy", 80000, "09 01 2020"},
        {"yyyy/M/d", 72000, "1998/ 2/13"},
        {"M/d/yyy", 72000, " 2/13/1998"},
        {"yy", 72000, "98/ 2/13"},  // no M: "/" between the parts, both space-filled
        {"MM/dd/yy", 4, "01/01/01"},
        {"MM/dd/yy", 72687, "01/01/00"},
        {"dd.MM.yyyy", 109211, "31.12.2099"},
        {"MM/dd/yy", 109212, "  /  /  "},
        {"MM/dd/yy", 3, "  /  /  "},
        {"dd.MM.yyyy", 109212, "  .  .    "},
        {"yyyy-MM-dd", -5, "    -  -  "},
    };
    for (const Case& c : cases) {
        RegionalSettings settings;
        settings.ShortDatePattern = c.Pattern;
        EXPECT_EQ(FormatShortDate(DayNumber(c.Day), settings), c.Expected)
            << c.Pattern << " " << c.Day;
    }
    // 1900 is not a leap year, 2000 is.
    RegionalSettings iso;
    iso.ShortDatePattern = "yyyy-MM-dd";
    EXPECT_EQ(FormatShortDate(DayNumber::FromDate({1900, 3, 1}), iso), "1900-03-01");
    // The day before 1 March is reached by subtracting from the number, so FromDate is never
    // handed a 29 February that may not exist.
    EXPECT_EQ(FormatShortDate(DayNumber(DayNumber::FromDate({1900, 3, 1}).Value() - 1), iso),
              "1900-02-28");
    EXPECT_EQ(FormatShortDate(DayNumber(DayNumber::FromDate({2000, 3, 1}).Value() - 1), iso),
              "2000-02-29");
}

TEST(FormatShortTime, TwelveAndTwentyFourHourClocks) {
    RegionalSettings twelve;  // the defaults
    RegionalSettings europe;
    europe.Clock24 = true;
    europe.HourLeadingZero = false;
    europe.TimeSeparator = '.';
    struct Case {
        std::int32_t Time;
        std::string Twelve;
        std::string TwentyFour;
    };
    // A time is hundredths of a second plus one: 6000001 is 60000 seconds, 16 hours and 40
    // minutes. Seconds are cut, not rounded, so 8640000 still shows 23:59.
    const std::vector<Case> cases = {
        {0, "12:00 AM", " 0.00"},       {1, "12:00 AM", " 0.00"},
        {360001, "01:00 AM", " 1.00"},  {3600001, "10:00 AM", "10.00"},
        {4319901, "11:59 AM", "11.59"}, {4320001, "12:00 PM", "12.00"},
        {4680001, "01:00 PM", "13.00"}, {6000001, "04:40 PM", "16.40"},
        {8640000, "11:59 PM", "23.59"}, {8640001, "12:00 AM", " 0.00"},
        {-7, "12:00 AM", " 0.00"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatShortTime(TimeValue(c.Time), twelve), c.Twelve) << c.Time;
        EXPECT_EQ(FormatShortTime(TimeValue(c.Time), europe), c.TwentyFour) << c.Time;
    }
}

TEST(FormatShortTime, DesignatorsCutOrPaddedToTwoCharacters) {
    RegionalSettings settings;
    settings.HourLeadingZero = false;
    settings.MorningText = "vorm.";
    settings.AfternoonText = "p";
    EXPECT_EQ(FormatShortTime(TimeValue(360001), settings), " 1:00 vo");
    EXPECT_EQ(FormatShortTime(TimeValue(6000001), settings), " 4:40 p ");
    settings.AfternoonText = "";
    // An empty designator still takes its two places, which keeps the text eight characters long.
    EXPECT_EQ(FormatShortTime(TimeValue(6000001), settings), " 4:40   ");

    // The 24-hour clock shows no designator and keeps a leading zero when asked to.
    settings.Clock24 = true;
    settings.HourLeadingZero = true;
    EXPECT_EQ(FormatShortTime(TimeValue(360001), settings), "01:00");
}

}  // namespace
}  // namespace quorvane
