#include <gtest/gtest.h>
#include <locale.h>
#include <stdlib.h>

#include <string>

#include "platform/Regional.h"
#include "platform/posix/LangInfo.h"

namespace quorvane::platform::posix {
namespace {

struct LangInfoCase {
    const char* What;
    const char* DateFormat;
    const char* TimeFormat;
    const char* TimeFormatAmPm;
    const char* Morning;
    const char* Afternoon;
    RegionalSettings Expected;
};

RegionalSettings Settings(std::string pattern, char separator, bool clock24, bool zero,
                          std::string morning = "AM", std::string afternoon = "PM") {
    return {std::move(pattern), separator, clock24, zero, std::move(morning), std::move(afternoon)};
}

TEST(RegionalSettingsFromLangInfo, MapsLocaleFormatsOntoTheSettings) {
    const LangInfoCase cases[] = {
        {"C locale", "%m/%d/%y", "%H:%M:%S", "%I:%M:%S %p", "AM", "PM",
         Settings("MM/dd/yy", ':', true, true)},
        {"en_US", "%m/%d/%Y", "%r", "%I:%M:%S %p", "AM", "PM",
         Settings("MM/dd/yyyy", ':', false, true)},
        {"de_DE", "%d.%m.%Y", "%T", "", "", "", Settings("dd.MM.yyyy", ':', true, true)},
        {"nothing readable", "", "", "", "", "", RegionalSettings{}},
        {"ISO date, 24 hours", "%F", "%R", "", "", "", Settings("yyyy-MM-dd", ':', true, true)},
        {"%D", "%D", "%H.%M", "", "", "", Settings("MM/dd/yy", '.', true, true)},
        {"no padding", "%e/%-m/%y", "%k:%M", "", "", "", Settings("d/M/yy", ':', true, false)},
        {"12 hours without zero", "%Y-%m-%d", "%l.%M %p", "", "a.m.", "p.m.",
         Settings("yyyy-MM-dd", '.', false, false, "a.m.", "p.m.")},
        {"%r without its format", "%d/%m/%Y", "%r", "", "", "",
         Settings("dd/MM/yyyy", ':', false, true)},
        {"names and literal letters", "%A %e de %B de %Y", "%OH:%M", "", "", "",
         Settings("dddd d  MMMM  yyyy", ':', true, true)},
        {"modifiers", "%Ed.%Om.%Ey", "%EH h %M", "", "", "", Settings("dd.MM.yy", ' ', true, true)},
        {"no date letters at all", "%j", "%M", "", "", "", RegionalSettings{}},
        {"a format ending at a percent sign", "%d.%m.%", "%H%", "", "", "",
         Settings("dd.MM.", ':', true, true)},
    };
    for (const LangInfoCase& c : cases) {
        SCOPED_TRACE(c.What);
        const RegionalSettings got = RegionalSettingsFromLangInfo(
            c.DateFormat, c.TimeFormat, c.TimeFormatAmPm, c.Morning, c.Afternoon);
        EXPECT_EQ(got.ShortDatePattern, c.Expected.ShortDatePattern);
        EXPECT_EQ(got.TimeSeparator, c.Expected.TimeSeparator);
        EXPECT_EQ(got.Clock24, c.Expected.Clock24);
        EXPECT_EQ(got.HourLeadingZero, c.Expected.HourLeadingZero);
        EXPECT_EQ(got.MorningText, c.Expected.MorningText);
        EXPECT_EQ(got.AfternoonText, c.Expected.AfternoonText);
    }
}

TEST(ReadRegionalSettings, ReadsTheUsersLocaleAndLeavesTheProgramsOwnAlone) {
    const std::string before = ::setlocale(LC_TIME, nullptr);
    const char* saved = ::getenv("LC_ALL");
    const std::string savedValue = saved != nullptr ? saved : "";
    ::setenv("LC_ALL", "C", 1);
    const RegionalSettings c = ReadRegionalSettings();
    if (saved != nullptr) {
        ::setenv("LC_ALL", savedValue.c_str(), 1);
    } else {
        ::unsetenv("LC_ALL");
    }
    EXPECT_EQ(c.ShortDatePattern, "MM/dd/yy");
    EXPECT_TRUE(c.Clock24);
    EXPECT_TRUE(c.HourLeadingZero);
    EXPECT_EQ(c.TimeSeparator, ':');
    EXPECT_EQ(c.MorningText, "AM");
    EXPECT_EQ(c.AfternoonText, "PM");
    EXPECT_EQ(::setlocale(LC_TIME, nullptr), before);
}

TEST(ReadRegionalSettings, AnUnknownLocaleGivesTheDefaults) {
    const char* saved = ::getenv("LC_ALL");
    const std::string savedValue = saved != nullptr ? saved : "";
    ::setenv("LC_ALL", "xx_NOWHERE.UTF-8", 1);
    const RegionalSettings got = ReadRegionalSettings();
    if (saved != nullptr) {
        ::setenv("LC_ALL", savedValue.c_str(), 1);
    } else {
        ::unsetenv("LC_ALL");
    }
    const RegionalSettings defaults;
    EXPECT_EQ(got.ShortDatePattern, defaults.ShortDatePattern);
    EXPECT_EQ(got.Clock24, defaults.Clock24);
    EXPECT_EQ(got.MorningText, defaults.MorningText);
}

}  // namespace
}  // namespace quorvane::platform::posix
