// SPDX-License-Identifier: MIT

#include <gtest/gtest.h>
#include <locale.h>
#include <stdlib.h>

#include <cstdlib>
#include <string>

#include "platform/Regional.h"
#include "platform/posix/LangInfo.h"
#include "support/TempDir.h"

namespace quorvane::platform::posix {
namespace {

// Sets an environment variable for the life of the object and puts the old value back.
class ScopedEnv {
  public:
    // Copies the old value into old_ before setenv runs, because the pointer getenv returns may no
    // longer be good once the environment changes.
    ScopedEnv(const char* name, const std::string& value) : name_(name) {
        const char* old = ::getenv(name);
        had_ = old != nullptr;
        if (had_) {
            old_ = old;
        }
        ::setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() {
        // had_ tells an unset variable from one set to an empty text. Writing back an empty old_
        // in both cases would leave a variable behind that did not exist before.
        if (had_) {
            ::setenv(name_, old_.c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }
    // A copy would put the old value back a second time, at whatever moment it was destroyed.
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

  private:
    // Only the pointer is kept, so the name must outlive the object; the string literals passed in
    // these tests do.
    const char* name_;
    bool had_ = false;
    std::string old_;
};

// One row of the table: What labels it in failure messages, the next five texts are the arguments
// of RegionalSettingsFromLangInfo in their order, and Expected is the result.
struct LangInfoCase {
    const char* What;
    const char* DateFormat;
    const char* TimeFormat;
    const char* TimeFormatAmPm;
    const char* Morning;
    const char* Afternoon;
    RegionalSettings Expected;
};

// The designators default to AM and PM because rows with empty Morning and Afternoon texts expect
// exactly those.
RegionalSettings Settings(std::string pattern, char separator, bool clock24, bool zero,
                          std::string morning = "AM", std::string afternoon = "PM") {
    return {std::move(pattern), separator, clock24, zero, std::move(morning), std::move(afternoon)};
}

TEST(RegionalSettingsFromLangInfo, MapsLocaleFormatsOntoTheSettings) {
    // Some rows worked through: "%A %e de %B de %Y" loses both literal "de" but keeps the spaces
    // on either side, hence the double spaces in "dddd d  MMMM  yyyy". "%EH h %M" takes the
    // character right after the hour, a space, as separator. "%k" and "%l" clear the leading zero.
    // A lone "%" at the end is dropped, and "%H%" falls back to ':'. A date without day, month or
    // year and a time without an hour leave the defaults.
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
    // A null locale only asks for the current one. The answer is copied into a string because a
    // later setlocale call may overwrite the storage it points to.
    const std::string before = ::setlocale(LC_TIME, nullptr);
    RegionalSettings c;
    {
        // LC_ALL outranks LC_TIME and LANG, so the machine's own settings cannot change the
        // result. The block puts it back before the checks run.
        const ScopedEnv locale("LC_ALL", "C");
        c = ReadRegionalSettings();
    }
    EXPECT_EQ(c.ShortDatePattern, "MM/dd/yy");
    EXPECT_TRUE(c.Clock24);
    EXPECT_TRUE(c.HourLeadingZero);
    EXPECT_EQ(c.TimeSeparator, ':');
    EXPECT_EQ(c.MorningText, "AM");
    EXPECT_EQ(c.AfternoonText, "PM");
    // Reading the user's locale must not switch the locale the whole process formats with.
    EXPECT_EQ(::setlocale(LC_TIME, nullptr), before);
}

TEST(ReadRegionalSettings, FormatsWithCharactersTheCodePageCannotHoldKeepOrderAndClock) {
    // The locales are built here into a folder of their own, so that the test does not
    // depend on which locales the machine has generated.
    struct Case {
        const char* Source;   // the locale's definition
        const char* Charset;  // the character set its texts are written in
        const char* Pattern;  // D_FMT, for the reader: T_FMT is "%H時%M分%S秒" or alike
    };
    const Case cases[] = {
        {"ja_JP", "UTF-8", "yyyy/MM/dd"},    // %Y年%m月%d日
        {"zh_CN", "UTF-8", "yyyy/MM/dd"},    // %Y年%m月%d日
        {"ko_KR", "UTF-8", "yyyy/ MM/ dd"},  // %Y년 %m월 %d일
        {"ja_JP", "EUC-JP", "yyyy/MM/dd"},   // the same, in a character set other than UTF-8
    };
    test::TempDir dir;
    for (const Case& c : cases) {
        const std::string name = std::string(c.Source) + "." + c.Charset;
        // A name with a slash in it makes localedef write to that path instead of the system's
        // locale archive. The quotes keep a path with spaces in one piece, and only the exit
        // status is used.
        const std::string command = std::string("localedef -i ") + c.Source + " -f " + c.Charset +
                                    " '" + dir.File(name) + "' >/dev/null 2>&1";
        // The skip leaves the whole test, so one locale that cannot be built drops the checks for
        // the others too.
        if (std::system(command.c_str()) != 0) {
            GTEST_SKIP() << "cannot build the locale " << name
                         << " (localedef and the locales package are needed)";
        }
    }
    // LOCPATH sends the C library to the folder for its locales. It is declared after dir, so it
    // is put back before dir is destroyed.
    const ScopedEnv localePath("LOCPATH", dir.Path().string());
    for (const Case& c : cases) {
        const std::string name = std::string(c.Source) + "." + c.Charset;
        SCOPED_TRACE(name);
        const ScopedEnv locale("LC_ALL", name);
        const RegionalSettings got = ReadRegionalSettings();
        // The Korean row shows the rule: in "%Y년 %m월 %d일" each unit between two fields turns into
        // '/', its space stays, and the one after the day goes, giving "yyyy/ MM/ dd".
        EXPECT_EQ(got.ShortDatePattern, c.Pattern);
        EXPECT_TRUE(got.Clock24);
        EXPECT_TRUE(got.HourLeadingZero);
        EXPECT_EQ(got.TimeSeparator, ':');
        // The designators cannot be shown at all: the defaults stay.
        EXPECT_EQ(got.MorningText, "AM");
        EXPECT_EQ(got.AfternoonText, "PM");
    }
}

TEST(ReadRegionalSettings, AnUnknownLocaleGivesTheDefaults) {
    RegionalSettings got;
    {
        const ScopedEnv locale("LC_ALL", "xx_NOWHERE.UTF-8");
        got = ReadRegionalSettings();
    }
    // Compares with a default-built object rather than literal values, so the test still holds if
    // the defaults change.
    const RegionalSettings defaults;
    EXPECT_EQ(got.ShortDatePattern, defaults.ShortDatePattern);
    EXPECT_EQ(got.Clock24, defaults.Clock24);
    EXPECT_EQ(got.MorningText, defaults.MorningText);
}

}  // namespace
}  // namespace quorvane::platform::posix
