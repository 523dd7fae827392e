// SPDX-License-Identifier: MIT

// The regional settings read from the intl section of the user profile.
#include <gtest/gtest.h>

#include <string>

#include "platform/Regional.h"
#include "platform/windows/WindowsRegional.h"
#include "support/windows/WinTestFiles.h"

namespace quorvane::platform {
namespace {

using test::IntlValuesOverride;
using test::TestRegistryKey;

// Each test writes values under a registry key, reads them back as RegionalSettings and compares
// the result through Describe, which puts all six fields into one line of text. A mismatch
// therefore prints both sets of settings in full. Most tests pass a key path to
// ReadRegionalSettingsFromKey; the last calls ReadRegionalSettings, which takes no path, so its
// values go in through IntlValuesOverride. A default-constructed RegionalSettings is the yardstick
// for whatever is absent.
std::string Describe(const RegionalSettings& s) {
    return "pattern '" + s.ShortDatePattern + "' separator '" + s.TimeSeparator + "' " +
           (s.Clock24 ? "24h" : "12h") + (s.HourLeadingZero ? " zero" : " space") + " '" +
           s.MorningText + "' '" + s.AfternoonText + "'";
}

TEST(WindowsRegional, ReadsEveryIntlValue) {
    TestRegistryKey key;
    key.Set("sShortDate", "dd.MM.yyyy");
    key.Set("sTime", ".");
    key.Set("iTime", "1");
    key.Set("iTLZero", "0");
    key.Set("s1159", "vorm.");
    key.Set("s2359", "nachm.");
    key.Set("sShortTime", "HH:mm");  // not one of ours: plays no part

    RegionalSettings expected;
    expected.ShortDatePattern = "dd.MM.yyyy";
    expected.TimeSeparator = '.';
    expected.Clock24 = true;
    expected.HourLeadingZero = false;
    expected.MorningText = "vorm.";
    expected.AfternoonText = "nachm.";
    EXPECT_EQ(Describe(ReadRegionalSettingsFromKey(key.Path())), Describe(expected));
}

TEST(WindowsRegional, MissingKeyOrValuesKeepTheDefaults) {
    const std::string defaults = Describe(RegionalSettings{});
    EXPECT_EQ(Describe(ReadRegionalSettingsFromKey("Software\\Quorvane tests\\no such key")),
              defaults);

    // A key that exists but holds nothing must give the same result as a key that cannot be found.
    TestRegistryKey key;
    EXPECT_EQ(Describe(ReadRegionalSettingsFromKey(key.Path())), defaults) << "no values";

    // Values of the wrong type, and an empty pattern or separator, count as missing.
    key.SetNumber("iTime", 1);
    // Taken as text, these numbers would show as 24h and a space, so the unchanged defaults prove
    // that the type is checked.
    key.SetNumber("iTLZero", 0);
    key.Set("sShortDate", "");
    key.Set("sTime", "");
    EXPECT_EQ(Describe(ReadRegionalSettingsFromKey(key.Path())), defaults);

    // One value present: only its field changes.
    key.Set("iTime", "1");
    // The text "1" replaces the number under the same name, while the numeric iTLZero and the two
    // empty texts are still there and must still count for nothing.
    RegionalSettings expected;
    expected.Clock24 = true;
    EXPECT_EQ(Describe(ReadRegionalSettingsFromKey(key.Path())), Describe(expected));
}

TEST(WindowsRegional, FlagsAndTextsTakeTheirValuesAsWritten) {
    struct Case {
        const char* Name;
        const char* Value;
        const char* Shows;
    };
    // Shows is a fragment of Describe's line, and some fragments lean on defaults: with only s1159
    // set, "12h zero '' " needs the default clock and leading zero. That row also shows that an
    // empty morning text is kept, unlike an empty pattern or separator. "h:" yields just its first
    // character.
    const Case cases[] = {
        {"iTime", "0", "12h"},
        {"iTime", "1", "24h"},
        {"iTime", "2", "12h"},
        {"iTLZero", "1", " zero"},
        {"iTLZero", "0", " space"},
        {"sTime", "h:", "separator 'h'"},
        {"s1159", "", "12h zero '' "},
        {"s2359", "p", "'AM' 'p'"},
        {"sShortDate", "yyyy-MM-dd", "pattern 'yyyy-MM-dd'"},
        // Bytes of the ANSI code page pass unchanged ("été" in cp1252).
        {"s1159", "\xe9t\xe9", "'\xe9t\xe9'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.Name) + "=" + c.Value);
        // A new key for each case keeps the other five fields at their defaults.
        TestRegistryKey key;
        key.Set(c.Name, c.Value);
        EXPECT_NE(Describe(ReadRegionalSettingsFromKey(key.Path())).find(c.Shows),
                  std::string::npos)
            << Describe(ReadRegionalSettingsFromKey(key.Path()));
    }
}

TEST(WindowsRegional, ReadRegionalSettingsTakesTheUsersIntlSection) {
    IntlValuesOverride intl;
    intl.Set("sShortDate", "yyyy/M/d");
    intl.Set("sTime", "-");
    intl.Set("iTime", "1");
    intl.Set("iTLZero", "0");
    intl.Set("s1159", "am");
    intl.Set("s2359", "pm");
    RegionalSettings expected;
    expected.ShortDatePattern = "yyyy/M/d";
    expected.TimeSeparator = '-';
    expected.Clock24 = true;
    expected.HourLeadingZero = false;
    expected.MorningText = "am";
    expected.AfternoonText = "pm";
    EXPECT_EQ(Describe(ReadRegionalSettings()), Describe(expected));

    // All six names must go: one left behind would keep its value from above, such as "yyyy/M/d",
    // and fail the comparison with the defaults.
    for (const char* name : {"sShortDate", "sTime", "iTime", "iTLZero", "s1159", "s2359"}) {
        intl.Remove(name);
    }
    EXPECT_EQ(Describe(ReadRegionalSettings()), Describe(RegionalSettings{}));
}

}  // namespace
}  // namespace quorvane::platform
