// SPDX-License-Identifier: MIT

// Export failures that need a POSIX system to arise for real: a full disk, a file size
// limit, a file another program holds open exclusively, files that refuse to be changed,
// and names that differ only in case.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/LockHolder.h"
#include "support/SmallFileSystem.h"
#include "support/TempDir.h"
#include "support/ViewsFixture.h"
#include "support/posix/OrdinaryUser.h"
#include "views/SaveAsText.h"

namespace quorvane {
namespace {

using test::Entry;
using test::FileFlag;
using test::TempDir;

// An untimed entry whose event text fills all 200 characters, so its line takes 202 bytes.
LogEntry LongEntry(int number) {
    std::string text = "line " + std::to_string(number) + " ";
    text.resize(200, 'x');
    return Entry(0, 0, text);
}

std::string LongLine(int number) {
    return std::string(LongEntry(number).Event.View()) + "\r\n";
}

class SaveAsTextPosixTest : public test::SaveAsFixture {};

TEST_F(SaveAsTextPosixTest, FullDiskShowsAccessDeniedForEveryLine) {
    FillView({Entry(101, 0, "a"), Entry(0, 0, "b")});
    SaveTo("/dev/full");
    EXPECT_EQ(window.StopMessages, (std::vector<std::string>{"Access Denied", "Access Denied"}));
}

// Another program reads the chosen file with no sharing: it can be neither emptied nor
// opened, which one box says, and the other program's file is untouched.
TEST_F(SaveAsTextPosixTest, AFileHeldExclusivelyElsewhereIsToldOnceAndLeftAlone) {
    FillView({Entry(101, 0, "a"), Entry(0, 0, "b"), Entry(0, 0, "c")});
    const std::string path = dir.Write("held.txt", "their content\r\n");
    {
        const test::LockHolder other(path);
        SaveTo(path);
    }
    EXPECT_EQ(window.StopMessages, std::vector<std::string>{"Access Denied"});
    EXPECT_EQ(TempDir::Read(path), "their content\r\n");
}

// A file size limit makes the third line fail for real; Abort then ends the export and
// the two lines written before stay in the file. The limit is set in a child process so
// the test program itself keeps writing freely.
TEST_F(SaveAsTextPosixTest, AbortKeepsTheLinesWrittenSoFar) {
    FillView(
        {Entry(0, 0, "first"), Entry(0, 0, "second"), Entry(0, 0, "third"), Entry(0, 0, "fourth")});
    const std::string path = dir.File("partial.txt");
    window.StopAnswers = {StopAnswer::Abort};
    window.SaveAnswers.emplace_back(path);
    const auto exportWithLimit = [this] {
        signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{15, 15};  // "first\r\n" + "second\r\n"
        setrlimit(RLIMIT_FSIZE, &limit);
        try {
            SaveAsText(ctx);
        } catch (const test::ProgramEnded&) {
            std::_Exit(window.StopMessages.size() == 1 ? 0 : 2);
        }
        std::_Exit(3);
    };
    EXPECT_EXIT(exportWithLimit(), ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(TempDir::Read(path), "first\r\nsecond\r\n");
}

// A line that only partly fits is taken back: the file ends at its last whole line, and
// when space has come back before Ignore, the next line starts a line of its own.
TEST_F(SaveAsTextPosixTest, ALineThatDoesNotFitLeavesNoPartOfItOnAFullDisk) {
    const test::SmallTmpfs disk(2 * 4096);
    if (!disk.Mounted()) {
        GTEST_SKIP() << "no small file system for the test: " << disk.WhyNot();
    }
    // One page taken by another file, one left: lines 1 to 20 fit in it (4040 bytes),
    // line 21 only in part.
    const std::string filler = disk.Dir().Write("filler", std::string(4096, 'f'));
    std::vector<LogEntry> entries;
    for (int number = 1; number <= 22; ++number) {
        entries.push_back(LongEntry(number));
    }
    FillView(entries);
    window.DuringStopBox = [&filler] { std::filesystem::remove(filler); };
    const std::string path = disk.Dir().File("export.txt");
    SaveTo(path);

    EXPECT_EQ(window.StopMessages, std::vector<std::string>{"Access Denied"});
    std::string expected;
    for (int number = 1; number <= 22; ++number) {
        if (number != 21) {
            expected += LongLine(number);
        }
    }
    EXPECT_EQ(TempDir::Read(path), expected);
}

// The same under a file size limit, lifted while the box is shown.
TEST_F(SaveAsTextPosixTest, ALineCutByAFileSizeLimitIsTakenBack) {
    FillView(
        {Entry(0, 0, "first"), Entry(0, 0, "second"), Entry(0, 0, "third"), Entry(0, 0, "fourth")});
    const std::string path = dir.File("limited.txt");
    window.SaveAnswers.emplace_back(path);
    const auto exportWithLimit = [this] {
        signal(SIGXFSZ, SIG_IGN);
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        const rlim_t unlimited = limit.rlim_max;
        limit.rlim_cur = 17;  // "first\r\n" + "second\r\n" + 2 bytes of "third\r\n"
        setrlimit(RLIMIT_FSIZE, &limit);
        window.DuringStopBox = [&limit, unlimited] {
            limit.rlim_cur = unlimited;
            setrlimit(RLIMIT_FSIZE, &limit);
        };
        SaveAsText(ctx);
        std::_Exit(window.StopMessages == std::vector<std::string>{"Access Denied"} ? 0 : 2);
    };
    EXPECT_EXIT(exportWithLimit(), ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(TempDir::Read(path), "first\r\nsecond\r\nfourth\r\n");
}

// An empty list writes no line, so no line can tell that the file was not made: a target
// that cannot be created and emptied is reported once, and whatever was there stays.
TEST_F(SaveAsTextPosixTest, AnEmptyListToATargetThatCannotBeMadeEmptySaysSoOnce) {
    const std::string appendOnly = dir.Write("append-only.txt", "old\r\n");
    const std::string immutable = dir.Write("immutable.txt", "old\r\n");
    const FileFlag appendFlag(appendOnly, FS_APPEND_FL);
    const FileFlag immutableFlag(immutable, FS_IMMUTABLE_FL);
    if (!appendFlag.Set() || !immutableFlag.Set()) {
        GTEST_SKIP() << appendFlag.WhyNot() << immutableFlag.WhyNot();
    }
    struct Case {
        std::string Path;
        std::string Message;
    };
    const Case cases[] = {
        {"/dev/full", "Access Denied"},
        {dir.File("missing/out.txt"), "Path Not Found"},
        {appendOnly, "Access Denied"},
        {immutable, "Access Denied"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Path);
        window.StopMessages.clear();
        SaveTo(c.Path);
        EXPECT_EQ(window.StopMessages, std::vector<std::string>{c.Message});
    }
    EXPECT_EQ(TempDir::Read(appendOnly), "old\r\n");
    EXPECT_EQ(TempDir::Read(immutable), "old\r\n");
    EXPECT_FALSE(std::filesystem::exists(dir.File("missing")));

    // A target that is made empty says nothing.
    window.StopMessages.clear();
    const std::string plain = dir.Write("plain.txt", "old\r\n");
    SaveTo(plain);
    EXPECT_TRUE(window.StopMessages.empty());
    EXPECT_EQ(TempDir::Read(plain), "");
}

// A file that takes lines only after its old content cannot be emptied: no line goes
// after the old ones, and one box tells why.
TEST_F(SaveAsTextPosixTest, AnAppendOnlyFileIsNotWrittenAfterItsOldContent) {
    const std::string path = dir.Write("append-only.txt", "old\r\n");
    const FileFlag flag(path, FS_APPEND_FL);
    if (!flag.Set()) {
        GTEST_SKIP() << flag.WhyNot();
    }
    FillView({Entry(101, 0, "a"), Entry(0, 0, "b")});
    SaveTo(path);
    EXPECT_EQ(window.StopMessages, std::vector<std::string>{"Access Denied"});
    EXPECT_EQ(TempDir::Read(path), "old\r\n");
}

// An ordinary user may not make a file in a read-only folder: one box says so, Ignore
// ends the export with nothing written, and Abort ends the program at that box. The
// export runs in a child process that has become such a user.
TEST_F(SaveAsTextPosixTest, AFolderTheUserMayNotWriteIsToldOnce) {
    FillView({Entry(101, 0, "a"), Entry(0, 0, "b"), Entry(0, 0, "c")});
    std::filesystem::permissions(
        dir.Path(), std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                        std::filesystem::perms::group_exec | std::filesystem::perms::others_read |
                        std::filesystem::perms::others_exec);
    const std::string folder = dir.File("read-only");
    std::filesystem::create_directory(folder);
    std::filesystem::permissions(
        folder, std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                    std::filesystem::perms::group_exec | std::filesystem::perms::others_read |
                    std::filesystem::perms::others_exec);
    const std::string path = folder + "/out.txt";
    for (const StopAnswer answer : {StopAnswer::Ignore, StopAnswer::Abort}) {
        SCOPED_TRACE(answer == StopAnswer::Abort ? "Abort" : "Ignore");
        const auto exportAsNobody = [this, answer, &path] {
            std::string whyNot;
            if (!test::BecomeOrdinaryUser(whyNot)) {
                std::_Exit(4);
            }
            window.StopAnswers = {answer};
            window.SaveAnswers.emplace_back(path);
            int ended = 0;
            try {
                SaveAsText(ctx);
            } catch (const test::ProgramEnded&) {
                ended = 1;
            }
            const bool once = window.StopMessages == std::vector<std::string>{"Access Denied"};
            const bool arrow = window.Cursors.back() == ProgramCursor::Arrow;
            std::_Exit(once ? (ended == 1 ? 10 : (arrow ? 0 : 2)) : 3);
        };
        EXPECT_EXIT(exportAsNobody(),
                    ::testing::ExitedWithCode(answer == StopAnswer::Abort ? 10 : 0), "");
        EXPECT_FALSE(std::filesystem::exists(path));
    }
}

// The file written is the one of exactly the chosen name: another whose name differs
// only in case is neither emptied nor written.
TEST_F(SaveAsTextPosixTest, ANameDifferingOnlyInCaseMakesAFileOfItsOwn) {
    const std::string other = dir.Write("report.txt", "someone else's\r\n");
    FillView({Entry(0, 0, "mine")});
    SaveTo(dir.File("Report.txt"));
    EXPECT_TRUE(window.StopMessages.empty());
    EXPECT_EQ(TempDir::Read(other), "someone else's\r\n");
    EXPECT_EQ(TempDir::Read(dir.File("Report.txt")), "mine\r\n");
}

}  // namespace
}  // namespace quorvane
