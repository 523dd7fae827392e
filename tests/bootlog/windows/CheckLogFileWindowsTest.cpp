// SPDX-License-Identifier: MIT

// The log file check on Windows: the log in the root of drive C:, hidden and system,
// the intl settings in the caption, and a log another program holds open.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bootlog/CheckLogFile.h"
#include "bootlog/ReadLog.h"
#include "files/LineFile.h"
#include "model/FixedText.h"
#include "platform/FileSystem.h"
#include "platform/windows/WindowsRegional.h"
#include "support/CoreFixture.h"
#include "support/ExpectedTexts.h"
#include "support/TempDir.h"
#include "support/windows/WinTestFiles.h"

namespace quorvane::test {
namespace {

// Runs CheckLogFile on real files and compares the size it leaves in the program state, the window
// caption, the beeps and the notices with the expected ones. WriteLog makes the file, dates it and
// names it in the program's settings, so it has to run before the check. The fixture's clock
// stands at 9 January 2020, and a log of an earlier day brings up a notice. One test goes on to
// ReadLog, and the last one opens the log through LineFile directly.
constexpr std::string_view Log =
    "[0013F5D6] Loading Device = C:\\WINDOWS\\HIMEM.SYS\r\n"
    "[0013F5D7] LoadSuccess    = C:\\WINDOWS\\HIMEM.SYS\r\n"
    "[0013F5E0] Loading Device = C:\\WINDOWS\\EMM386.EXE\r\n";
constexpr DWORD HiddenSystem =
    FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE;

class CheckLogFileWindows : public CoreFixture {
  protected:
    TempDir dir;

    CheckLogFileWindows() {
        clock.Day = DayNumber::FromDate({2020, 1, 9});
        window.Caption = "Quorvane";
    }

    // Writes the log at `path`, last written at `local` time, and names it.
    void WriteLog(const std::string& path, const SYSTEMTIME& local, DWORD attributes = 0) {
        // Binary mode keeps the bytes as they stand in Log; text mode would write each "\r\n" as
        // "\r\r\n", and the file would be longer than the Log.size() the tests expect.
        std::FILE* file = std::fopen(path.c_str(), "wb");
        ASSERT_NE(file, nullptr) << path;
        std::fwrite(Log.data(), 1, Log.size(), file);
        std::fclose(file);
        // The time is set after the file is closed, since a later write would put the present time
        // in its place.
        SetModifiedLocal(path, local);
        // The attributes come last: Windows refuses to create a file anew over a hidden or system
        // one, so a path given them cannot go through WriteLog a second time. Zero leaves the
        // attributes as creation set them.
        if (attributes != 0) {
            SetAttributes(path, attributes);
        }
        program.LogFileName.Assign(path);
    }
};

// The log where Windows keeps it: "C:\bootlog.txt", hidden and system. The test does not
// touch a log that is already there (on a real Windows machine).
class LogInRootOfC : public CheckLogFileWindows {
  protected:
    static constexpr const char* Path = "C:\\bootlog.txt";
    // Empty until SetUp has found no log in the root. TearDown runs after a skipped SetUp too, and
    // takes the empty text to mean that the file there is not the test's own and must stay.
    char savedDirectory_[MAX_PATH] = {};

    void SetUp() override {
        if (GetFileAttributesA(Path) != INVALID_FILE_ATTRIBUTES) {
            GTEST_SKIP() << Path << " exists already and is left alone";
        }
        // Stored before the log is written, so that TearDown also removes a file whose setup
        // failed halfway.
        GetCurrentDirectoryA(sizeof savedDirectory_, savedDirectory_);
        WriteLog(Path, MakeTime(2020, 1, 8, 10, 15, 41), HiddenSystem);
    }
    void TearDown() override {
        if (savedDirectory_[0] != '\0') {
            SetCurrentDirectoryA(savedDirectory_);
            SetFileAttributesA(Path, FILE_ATTRIBUTE_NORMAL);
            DeleteFileA(Path);
        }
    }
};

// One test for both names, so that no two test processes share the file at once.
TEST_F(LogInRootOfC, IsCheckedAndReadByItsFullNameAndByTheDefaultName) {
    {
        SCOPED_TRACE("full name");
        // The file was created in lower case; Windows ignores case in names, so this opens the
        // same one.
        program.LogFileName.Assign("C:\\BOOTLOG.TXT");
        CheckLogFile(ctx);
        EXPECT_EQ(state.LogFileSize, static_cast<std::int64_t>(Log.size()));
        EXPECT_EQ(window.Beeps, 0);
        // The caption has the name in lower case; the warning keeps it as given.
        EXPECT_EQ(window.Caption, "Quorvane (c:\\bootlog.txt 01/08/20 10:15 AM)");
        ASSERT_EQ(window.Notices.size(), 1u);
        EXPECT_EQ(window.Notices[0].Caption, "File is not current");
        EXPECT_EQ(window.Notices[0].Text,
                  "C:\\BOOTLOG.TXT is dated 01/08/20" + std::string(AdviceText));
        EXPECT_EQ(state.DirQueue.Count(), 0u);
    }
    {
        SCOPED_TRACE("default name in the working directory");
        window.Notices.clear();
        window.Caption = "Quorvane";
        // The bare name below is looked up in the working directory, which belongs to the whole
        // process; TearDown sets the old one again.
        ASSERT_TRUE(platform::SetWorkingDirectory("C:\\"));
        program.LogFileName.Assign("bootlog.txt");
        CheckLogFile(ctx);
        EXPECT_EQ(state.LogFileSize, static_cast<std::int64_t>(Log.size()));
        EXPECT_EQ(window.Caption, "Quorvane (bootlog.txt 01/08/20 10:15 AM)");
        ASSERT_EQ(window.Notices.size(), 1u);
        EXPECT_EQ(window.Notices[0].Text,
                  "bootlog.txt is dated 01/08/20" + std::string(AdviceText));

        // Hidden and system, it is read like a plain file.
        ReadLog(ctx);
        ASSERT_EQ(state.LogQueue.Count(), 3u);
        // The event starts right after the "]", so its leading space stays, while the line end is
        // not part of it.
        EXPECT_EQ(state.LogQueue.At(RowNumber(1)).Event.Trimmed(),
                  " Loading Device = C:\\WINDOWS\\HIMEM.SYS");
        EXPECT_EQ(state.LogQueue.At(RowNumber(3)).Event.Trimmed(),
                  " Loading Device = C:\\WINDOWS\\EMM386.EXE");
        EXPECT_TRUE(window.StopMessages.empty());
        // The one notice is still that of the check above; a second would come from the reader.
        EXPECT_EQ(window.Notices.size(), 1u) << "no invalid-file message";
    }
}

TEST_F(CheckLogFileWindows, IntlSettingsGiveTheCaptionForms) {
    using Values = std::vector<std::pair<const char*, const char*>>;
    const Values german = {
        {"sShortDate", "dd.MM.yyyy"}, {"iTime", "1"}, {"sTime", "."}, {"iTLZero", "0"}};
    // Intl holds only the values a case sets; Date and Time are the texts expected from Written
    // under them.
    struct Case {
        Values Intl;
        SYSTEMTIME Written;
        std::string Date;
        std::string Time;
    };
    // With iTime "1" the clock has 24 hours, so 16:40 gives "16.40" with the German separator.
    // Where iTLZero is "0", or the date form has a single "d" or "M", a blank fills the place of
    // the zero: 9:05 gives " 9.05" and 9 January " 9/ 1/20". Half past twelve at midday stays 12
    // and takes the s2359 text.
    const Case cases[] = {
        {german, MakeTime(1998, 2, 13, 16, 40, 41), "13.02.1998", "16.40"},
        {german, MakeTime(1998, 2, 13, 9, 5, 0), "13.02.1998", " 9.05"},
        {{{"sShortDate", "yyyy-MM-dd"}, {"iTime", "1"}, {"iTLZero", "1"}},
         MakeTime(2020, 1, 9, 0, 0, 1),
         "2020-01-09",
         "00:00"},
        {{{"sShortDate", "d/M/yy"}, {"s1159", "vm"}, {"s2359", "nm"}, {"iTLZero", "0"}},
         MakeTime(2020, 1, 9, 9, 5, 0),
         " 9/ 1/20",
         " 9:05 vm"},
        {{{"s1159", "vm"}, {"s2359", "nm"}},
         MakeTime(2020, 1, 9, 12, 30, 0),
         "01/09/20",
         "12:30 nm"},
        // Nothing in the section: the defaults.
        {{}, MakeTime(1998, 2, 13, 16, 40, 41), "02/13/98", "04:40 PM"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Date + " " + c.Time);
        // Made anew in each pass, because a case counts on the defaults for whatever it does not
        // set.
        TestRegistryKey key;
        for (const auto& [name, value] : c.Intl) {
            key.Set(name, value);
        }
        program.RegionalSettings = platform::ReadRegionalSettingsFromKey(key.Path());
        const std::string path = dir.File("BootLog.TXT");
        WriteLog(path, c.Written);
        // The caption is not reset here: each check has to replace the name and time of the pass
        // before, not add to them.
        window.Notices.clear();

        CheckLogFile(ctx);
        EXPECT_EQ(window.Caption,
                  "Quorvane (" + LowerAscii(path) + " " + c.Date + " " + c.Time + ")");
        // The cases of 2020 are all written on 9 January, the fixture's day; those of 1998 are out
        // of date.
        if (c.Written.wYear == 2020) {
            EXPECT_TRUE(window.Notices.empty()) << "written today";
        } else {
            ASSERT_EQ(window.Notices.size(), 1u);
            EXPECT_EQ(window.Notices[0].Text,
                      path + " is dated " + c.Date + std::string(AdviceText));
        }
    }
}

TEST_F(CheckLogFileWindows, LogHeldOpenByAnotherProgramCountsAsMissing) {
    const std::string path = dir.File("bootlog.txt");
    WriteLog(path, MakeTime(2020, 1, 9, 10, 15, 41), HiddenSystem);
    // Even an open that lets everyone else read and write keeps the exclusive one out.
    const HANDLE other = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                     nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(other, INVALID_HANDLE_VALUE);
    CheckLogFile(ctx);
    // These are the signs of a missing log: size 0, one beep, and a caption without name or date.
    EXPECT_EQ(state.LogFileSize, 0);
    EXPECT_EQ(window.Beeps, 1);
    EXPECT_EQ(window.Caption, "Quorvane");
    EXPECT_TRUE(window.Notices.empty());
    CloseHandle(other);

    // The same state is checked again once the handle is closed, so the failed check must not keep
    // the next one from finding the log.
    CheckLogFile(ctx);
    EXPECT_EQ(state.LogFileSize, static_cast<std::int64_t>(Log.size()));
    EXPECT_EQ(window.Caption, "Quorvane (" + LowerAscii(path) + " 01/09/20 10:15 AM)");
}

TEST_F(CheckLogFileWindows, SecondOpenOfTheLogReportsAccessDenied) {
    const std::string path = dir.File("bootlog.txt");
    // WriteLog also sets LogFileName, from which both LineFile objects below are built.
    WriteLog(path, MakeTime(2020, 1, 9, 10, 15, 41));
    // Each file reports to its own LastError, so the failures of the second leave the first one's
    // code alone.
    LastError firstError;
    LastError secondError;
    LineFile first(firstError, program.LogFileName, LogRecordLength, MayCreate::No);
    LineFile second(secondError, program.LogFileName, LogRecordLength, MayCreate::No);
    first.Open(AccessMode::ReadOnlyExclusive);
    ASSERT_EQ(firstError.Code, 0);
    // The shared mode fails as well: what counts is that the first open lets nobody else in, not
    // what the second asks for.
    for (const AccessMode mode : {AccessMode::ReadOnlyExclusive, AccessMode::WriteShared}) {
        second.Open(mode);
        EXPECT_EQ(secondError.Code, 5);
        EXPECT_EQ(secondError.Message(), "Access Denied");
        EXPECT_FALSE(second.IsOpen());
    }
    first.Close();
    // The object whose opens failed is used again; success must bring its code from 5 back to 0.
    second.Open(AccessMode::ReadOnlyExclusive);
    EXPECT_EQ(secondError.Code, 0);
    second.Close();
}

}  // namespace
}  // namespace quorvane::test
