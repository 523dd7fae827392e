#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "views/ValueFormats.h"

namespace quorvane {
namespace {

TEST(FormatTimeOfDay, ListAndExportForms) {
    struct Case {
        std::int64_t Value;
        std::string Export;  // spacesIfZero false
        std::string List;    // spacesIfZero true
    };
    const std::vector<Case> cases = {
        {0, " 0:00:00", "        "},
        {1, " 0:00:00", "        "},
        {100, " 0:00:00", "        "},
        {101, " 0:00:01", " 0:00:01"},
        {6000, " 0:00:59", " 0:00:59"},
        {6001, " 0:01:00", " 0:01:00"},
        {360000, " 0:59:59", " 0:59:59"},
        {3600000, " 9:59:59", " 9:59:59"},
        {3600001, "10:00:00", "10:00:00"},
        {7267903, "20:11:19", "20:11:19"},
        {8640000, "23:59:59", "23:59:59"},
        {8640001, " 0:00:00", "        "},
        {-1, " 0:00:00", "        "},
        {-360001, " 0:00:00", "        "},
        // Wider than 32 bits: out of range like any value past the end of the day.
        {0x1'0000'0065LL, " 0:00:00", "        "},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatTimeOfDay(c.Value, false), c.Export) << c.Value;
        EXPECT_EQ(FormatTimeOfDay(c.Value, true), c.List) << c.Value;
    }
}

TEST(FormatDuration, ListAndExportForms) {
    struct Case {
        std::int64_t TenThousandths;
        std::string List;    // 3 decimals, spacesIfZero true
        std::string Export;  // 2 decimals, spacesIfZero false
    };
    const std::vector<Case> cases = {
        {0, "       ", "   0.00"},         {1, "  0.000", "   0.00"},
        {4, "  0.000", "   0.00"},         {49, "  0.005", "   0.00"},
        {50, "  0.005", "   0.01"},        {556, "  0.056", "   0.06"},
        {2500, "  0.250", "   0.25"},      {9995, "  1.000", "   1.00"},
        {284444, " 28.444", "  28.44"},    {-556, "  0.056", "   0.06"},
        {-25000, "  2.500", "   2.50"},    {-1, "  0.000", "   0.00"},
        {9994999, "999.500", " 999.50"},   {9999995, "###.###", "1000.00"},
        {99999949, "###.###", "9999.99"},  {99999950, "###.###", "####.##"},
        {999999999, "###.###", "####.##"}, {-999999999, "###.###", "####.##"},
    };
    for (const Case& c : cases) {
        const Duration value = Duration::FromTenThousandths(c.TenThousandths);
        EXPECT_EQ(FormatDuration(value, 3, true), c.List) << c.TenThousandths;
        EXPECT_EQ(FormatDuration(value, 2, false), c.Export) << c.TenThousandths;
    }
    // The other two combinations: an exact zero shows digits without spacesIfZero and
    // spaces with it.
    EXPECT_EQ(FormatDuration(Duration(), 3, false), "  0.000");
    EXPECT_EQ(FormatDuration(Duration(), 2, true), "       ");
    EXPECT_EQ(FormatDuration(Duration::FromTenThousandths(50), 2, true), "   0.01");
}

TEST(FormatShortDate, PatternsReducedToOrderSeparatorFillAndYearDigits) {
    struct Case {
        std::string Pattern;
        std::int32_t Day;
        std::string Expected;
    };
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
    EXPECT_EQ(FormatShortTime(TimeValue(6000001), settings), " 4:40   ");

    // The 24-hour clock shows no designator and keeps a leading zero when asked to.
    settings.Clock24 = true;
    settings.HourLeadingZero = true;
    EXPECT_EQ(FormatShortTime(TimeValue(360001), settings), "01:00");
}

}  // namespace
}  // namespace quorvane
