// SPDX-License-Identifier: MIT

#include "bootlog/CheckLogFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "model/FixedText.h"
#include "model/NewLogAdvice.h"
#include "support/AddressSpace.h"
#include "support/CoreFixture.h"
#include "support/ExpectedTexts.h"
#include "support/LockHolder.h"
#include "support/TempDir.h"
#include "support/posix/FileTimes.h"

namespace quorvane::test {
namespace {

constexpr std::string_view Log = "[00000012] a\r\n";

class CheckLogFileTest : public CoreFixture {
  protected:
    TempDir dir;

    CheckLogFileTest() {
        // The same day as WriteLog's default, so a log written without a day counts as today's,
        // and one written with day 8 is a day old and brings the warning.
        clock.Day = DayNumber::FromDate({2020, 1, 9});
        window.Caption = "Quorvane";
    }

    // A log written on 9 January 2020 at 10:15:41 local time, named in LogFileName.
    std::string WriteLog(const std::string& name, std::string_view bytes = Log, int day = 9) {
        const std::string path = dir.Write(name, bytes);
        // Must follow the write, which would itself set the modification time to the present.
        SetLocalModified(path, 2020, 1, day, 10, 15, 41);
        program.LogFileName.Assign(path);
        return path;
    }

    // The beep count is a parameter because it is what separates the failures: 0 for an empty
    // file, 1 for one that does not open. FakeWindow adds beeps up, so the number covers the
    // window's whole life.
    void ExpectNoCheck(int beeps) {
        EXPECT_EQ(state.LogFileSize, 0);
        EXPECT_EQ(window.Beeps, beeps);
        EXPECT_EQ(window.Caption, "Quorvane");
        EXPECT_TRUE(window.Notices.empty());
        EXPECT_EQ(state.DirQueue.Count(), 0u);
    }
};

TEST_F(CheckLogFileTest, FileWrittenTodayGetsTheCaptionOnly) {
    const std::string path = WriteLog("bootlog.txt");
    CheckLogFile(ctx);
    EXPECT_EQ(state.LogFileSize, static_cast<std::int64_t>(Log.size()));
    EXPECT_EQ(window.Caption, "Quorvane (" + LowerAscii(path) + " 01/09/20 10:15 AM)");
    EXPECT_TRUE(window.Notices.empty());
    EXPECT_EQ(window.Beeps, 0);
    EXPECT_EQ(state.DirQueue.Count(), 0u);
}

TEST_F(CheckLogFileTest, FileWrittenYesterdayGetsTheCaptionAndTheWarning) {
    const std::string path = WriteLog("bootlog.txt", Log, 8);
    CheckLogFile(ctx);
    EXPECT_EQ(window.Caption, "Quorvane (" + LowerAscii(path) + " 01/08/20 10:15 AM)");
    ASSERT_EQ(window.Notices.size(), 1u);
    EXPECT_EQ(window.Notices[0].Caption, "File is not current");
    EXPECT_EQ(window.Notices[0].Text, path + " is dated 01/08/20" + std::string(AdviceText));
    EXPECT_EQ(state.DirQueue.Count(), 0u);
}

TEST_F(CheckLogFileTest, CaptionIsLowerCaseButTheWarningKeepsTheNameAsGiven) {
    std::filesystem::create_directory(dir.Path() / "LOGS");
    const std::string path = WriteLog("LOGS/BootLog.TXT", Log, 8);
    // Replaces the name WriteLog has just assigned.
    program.LogFileName.Assign(path + "   ");  // the trailing spaces do not count
    CheckLogFile(ctx);
    EXPECT_EQ(window.Caption,
              "Quorvane (" + LowerAscii(dir.File("logs/bootlog.txt")) + " 01/08/20 10:15 AM)");
    ASSERT_EQ(window.Notices.size(), 1u);
    // The text " is dated " has 10 characters, so the prefix compared ends just before the date.
    // It holds the path in its own case and without the three spaces added above.
    EXPECT_EQ(window.Notices[0].Text.substr(0, path.size() + 10), path + " is dated ");
}

TEST_F(CheckLogFileTest, ANameInAnotherCaseFindsTheFile) {
    WriteLog("BOOTLOG.TXT");
    // The file on disk stays BOOTLOG.TXT. On a case-sensitive file system the plain open of this
    // name would fail, so the check has to find the file by a comparison that ignores case.
    program.LogFileName.Assign(dir.File("bootlog.txt"));
    CheckLogFile(ctx);
    EXPECT_EQ(state.LogFileSize, static_cast<std::int64_t>(Log.size()));
    EXPECT_EQ(window.Caption,
              "Quorvane (" + LowerAscii(dir.File("bootlog.txt")) + " 01/09/20 10:15 AM)");
}

TEST_F(CheckLogFileTest, ALogWhoseNameHoldsWildcardsIsCheckedByItsOwnDate) {
    // As a pattern "boot*.txt" would match older files too, and the check would take
    // whichever the folder lists first.
    for (const char* name : {"bootlog.txt", "boot1.txt", "boot2.txt", "boot3.txt"}) {
        // The decoys are dated 24 December 2019. Taking one of them would put 12/24/19 in the
        // caption and raise the warning, so both expectations below would fail.
        SetLocalModified(dir.Write(name, Log), 2019, 12, 24, 8, 0, 0);
    }
    const std::string path = WriteLog("boot*.txt");
    CheckLogFile(ctx);
    EXPECT_EQ(window.Caption, "Quorvane (" + LowerAscii(path) + " 01/09/20 10:15 AM)");
    EXPECT_TRUE(window.Notices.empty());
    EXPECT_EQ(state.DirQueue.Count(), 0u);
}

TEST_F(CheckLogFileTest, HiddenFileIsCheckedLikeAPlainOne) {
    const std::string path = WriteLog(".bootlog.txt");
    CheckLogFile(ctx);
    EXPECT_EQ(state.LogFileSize, static_cast<std::int64_t>(Log.size()));
    EXPECT_EQ(window.Caption, "Quorvane (" + LowerAscii(path) + " 01/09/20 10:15 AM)");
}

TEST_F(CheckLogFileTest, CaptionFollowsTheRegionalSettings) {
    program.RegionalSettings.ShortDatePattern = "dd.MM.yyyy";
    program.RegionalSettings.Clock24 = true;
    const std::string path = WriteLog("bootlog.txt", Log, 8);
    CheckLogFile(ctx);
    EXPECT_EQ(window.Caption, "Quorvane (" + LowerAscii(path) + " 08.01.2020 10:15)");
    ASSERT_EQ(window.Notices.size(), 1u);
    EXPECT_EQ(window.Notices[0].Text, path + " is dated 08.01.2020" + std::string(AdviceText));
}

TEST_F(CheckLogFileTest, FileWrittenJustAfterMidnightShowsMidnight) {
    const std::string path = WriteLog("bootlog.txt");
    // Overrides the 10:15:41 that WriteLog set. One second past midnight rounds down to midnight
    // in two-second steps, and the caption must still show a time, 12:00 AM.
    SetLocalModified(path, 2020, 1, 9, 0, 0, 1);
    CheckLogFile(ctx);
    EXPECT_EQ(window.Caption, "Quorvane (" + LowerAscii(path) + " 01/09/20 12:00 AM)");
}

TEST_F(CheckLogFileTest, EmptyFileCountsAsMissingWithoutABeep) {
    WriteLog("bootlog.txt", "");
    CheckLogFile(ctx);
    ExpectNoCheck(0);
}

TEST_F(CheckLogFileTest, FilesThatCannotBeOpenedBeepAndHaveSizeZero) {
    const std::string names[] = {
        dir.File("missing.txt"),
        dir.File("no-such-folder/bootlog.txt"),
        dir.Path().string(),  // a folder given as the file
        "",
    };
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        // A fresh window restarts the beep count, so that one beep is expected per name. It also
        // loses the caption set by the fixture, which is why that is set again.
        window = FakeWindow();
        window.Caption = "Quorvane";
        // A stale size, so that the 0 expected afterwards proves that the check resets it.
        state.LogFileSize = 99;
        program.LogFileName.Assign(name);
        CheckLogFile(ctx);
        ExpectNoCheck(1);
    }
}

TEST_F(CheckLogFileTest, FileLockedByAnotherProcessBeepsAndHasSizeZero) {
    const std::string path = WriteLog("bootlog.txt");
    state.LogFileSize = 99;
    {
        LockHolder lock(path);
        CheckLogFile(ctx);
        ExpectNoCheck(1);
    }
    // Checking does not keep the file open: once the other process lets go, it opens,
    // and a second check right after the first one finds it again.
    CheckLogFile(ctx);
    CheckLogFile(ctx);
    EXPECT_EQ(state.LogFileSize, static_cast<std::int64_t>(Log.size()));
    // The one beep is from the check made under the lock; the two later checks add none.
    EXPECT_EQ(window.Beeps, 1);
}

// No memory for the file's directory entry: the Stop box says so, rather than the
// caption and the date check being left out without a word; after Ignore the read goes
// ahead, as for a file the lookup does not find. Run in a child process under a limit on
// its address space; the box gives the memory back.
TEST_F(CheckLogFileTest, NoMemoryForTheDirectoryEntryIsToldInTheStopBox) {
    if (!AddressSpaceLimitUsable) {
        GTEST_SKIP() << "the address space limit does not work under AddressSanitizer";
    }
    WriteLog("bootlog.txt", Log, 8);  // not current: a listed entry would bring a notice
    RoomyWindow roomy;
    roomy.Caption = "Quorvane";
    const Context roomyCtx = ContextWith(roomy);
    const auto checkUnderLimit = [&] {
        ChildChecks checks;
        // Less than the first block of directory entries takes, more than the lookup.
        LimitAddressSpace(std::size_t{64} << 10);
        CheckLogFile(roomyCtx);
        checks.Expect(roomy.StopMessages == std::vector<std::string>{"Insufficient Memory"},
                      "one StopBox, Insufficient Memory");
        checks.Expect(state.LogFileSize == static_cast<std::int64_t>(Log.size()), "the size");
        checks.Expect(roomy.Caption == "Quorvane", "the caption unchanged");
        checks.Expect(roomy.Notices.empty(), "no notice");
        checks.Expect(state.DirQueue.Count() == 0, "DirQueue empty");
        checks.Exit();
    };
    // No memory freed by the tests before may take the block.
    const FreshChildProcesses fresh;
    EXPECT_EXIT(checkUnderLimit(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace quorvane::test
