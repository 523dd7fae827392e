// SPDX-License-Identifier: MIT

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "views/ValueFormats.h"

namespace quorvane {
namespace {

// Checks the two fixed-width number formats, time of day in 8 characters and duration in 7, with a
// table of values for each. Every value is formatted once as the list shows it, with zero as
// spaces, and once as the export writes it, with zero as digits.
TEST(FormatTimeOfDay, ListAndExportForms) {
    struct Case {
        std::int64_t Value;
        std::string Export;  // spacesIfZero false
        std::string List;    // spacesIfZero true
    };
    // The shown second is (value - 1) / 100: 6000 gives 5999 / 100 = 59 and 6001 gives 60. Values
    // 1 to 100 fall in second 0 and are blank in the list like 0 itself, as are values outside the
    // day. The low 32 bits of the last value are 101, so narrowing it would wrongly show 0:00:01.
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
        EXPECT_EQ(FormatTimeOfDay(c.Value, Zero::AsDigits), c.Export) << c.Value;
        EXPECT_EQ(FormatTimeOfDay(c.Value, Zero::AsSpaces), c.List) << c.Value;
    }
}

TEST(FormatDuration, ListAndExportForms) {
    struct Case {
        std::int64_t TenThousandths;
        std::string List;    // 3 decimals, spacesIfZero true
        std::string Export;  // 2 decimals, spacesIfZero false
    };
    // Rounding comes before the check of the width: 9999995 becomes 1000.000, one character too
    // many for three decimals, but fits as 1000.00 with two. Unlike the time, only an exact zero
    // is blank: 1 and -1 show 0.000.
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
        EXPECT_EQ(FormatDuration(value, 3, Zero::AsSpaces), c.List) << c.TenThousandths;
        EXPECT_EQ(FormatDuration(value, 2, Zero::AsDigits), c.Export) << c.TenThousandths;
    }
    // The other two combinations: an exact zero shows digits without spacesIfZero and
    // spaces with it.
    EXPECT_EQ(FormatDuration(Duration(), 3, Zero::AsDigits), "  0.000");
    EXPECT_EQ(FormatDuration(Duration(), 2, Zero::AsSpaces), "       ");
    // 50 is not zero, so it keeps its digits and rounds up to 0.01.
    EXPECT_EQ(FormatDuration(Duration::FromTenThousandths(50), 2, Zero::AsSpaces), "   0.01");
}

}  // namespace
}  // namespace quorvane
