// SPDX-License-Identifier: MIT

// Export failures that need a POSIX system to arise for real: a full disk, a file size
// limit, a file another program holds open exclusively, files that refuse to be changed,
// and names that differ only in case.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "support/LockHolder.h"
#include "support/SmallFileSystem.h"
#include "support/TempDir.h"
#include "support/ViewsFixture.h"
#include "support/posix/ChildProgram.h"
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

// ---- Failures among lines written together -------------------------------------------
//
// Lines reach the file many at a time; each failure must still be the one line's that
// would have failed had each been written in turn. An export of 12,000 lines of 202 bytes
// spans three writes of about 1 MiB: lines 1 to 5191, 5192 to 10382 and 10383 to 12000.
constexpr int ManyLines = 12000;
constexpr int LineBytes = 202;
constexpr int LastOfFirstWrite = 5191;  // its end is the first at or past 1 MiB

std::vector<LogEntry> ManyLongEntries() {
    std::vector<LogEntry> entries;
    for (int number = 1; number <= ManyLines; ++number) {
        entries.push_back(LongEntry(number));
    }
    return entries;
}

// The file of those lines but `left` out.
std::string ManyLinesWithout(const std::vector<int>& left) {
    std::string text;
    for (int number = 1; number <= ManyLines; ++number) {
        if (std::find(left.begin(), left.end(), number) == left.end()) {
            text += LongLine(number);
        }
    }
    return text;
}

// What a Stop box was shown for: the row being written, and the size of the file then.
struct Box {
    std::int64_t Row = 0;
    std::uintmax_t FileBytes = 0;
    bool operator==(const Box&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Box& box) {
    return out << "{row " << box.Row << ", " << box.FileBytes << " bytes}";
}

struct LimitedExport {
    std::vector<Box> Boxes;
    bool Aborted = false;  // Abort ended the program
    bool Finished = false;
};

class SaveAsLargeWrites : public SaveAsTextPosixTest {
  protected:
    // Save As to `path` in a child process whose files may grow to `limit` bytes, with
    // SIGXFSZ ignored so that a write past it fails. The limit is lifted while the box
    // numbered `liftAt` is shown (from 1; 0 for never); the boxes are answered with
    // `answers`, then Ignore.
    LimitedExport ExportUnderLimit(const std::string& path, rlim_t limit, std::size_t liftAt,
                                   std::deque<StopAnswer> answers = {}) {
        const std::string report = test::ReportFromChild([&] {
            test::LimitFileSizes(limit);
            std::string told;
            window.StopAnswers = std::move(answers);
            window.DuringStopBox = [&] {
                told += std::to_string(state.RowIndex.Value()) + " " +
                        std::to_string(std::filesystem::file_size(path)) + "\n";
                if (window.StopMessages.size() == liftAt) {
                    test::UnlimitFileSizes();
                }
            };
            try {
                SaveTo(path);
                told += "finished\n";
            } catch (const test::ProgramEnded&) {
                told += "aborted\n";
            }
            for (const std::string& message : window.StopMessages) {
                if (message != "Access Denied") {
                    told += "another message\n";
                }
            }
            return told;
        });
        LimitedExport result;
        std::istringstream lines(report);
        for (std::string line; std::getline(lines, line);) {
            if (line == "finished") {
                result.Finished = true;
            } else if (line == "aborted") {
                result.Aborted = true;
            } else if (line == "another message") {
                ADD_FAILURE() << "a Stop box said something else than Access Denied";
            } else {
                std::istringstream numbers(line);
                Box box;
                numbers >> box.Row >> box.FileBytes;
                result.Boxes.push_back(box);
            }
        }
        return result;
    }
};

// The limit falls within a line, on a line's end, in the first or the last line of a
// write, in the first or the last line of all. The box is shown for that line's row with
// the file ending at the line before it; lifted meanwhile, Ignore then writes every line
// after it.
TEST_F(SaveAsLargeWrites, EachFailureIsTheLineItFellInAndIgnoreGoesOnAfterIt) {
    struct Case {
        const char* What;
        int Line;         // the line that fails
        rlim_t IntoLine;  // the bytes of it that fit under the limit
    };
    const Case cases[] = {
        {"within a line in the middle of a write", 3000, 50},
        {"on a line's end in the middle of a write", 3000, 0},
        {"in the last line of a write", LastOfFirstWrite, 201},
        {"in the first line of a write", LastOfFirstWrite + 1, 1},
        {"in the first line of all", 1, 7},
        {"in the last line of all", ManyLines, 100},
    };
    FillView(ManyLongEntries());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        const std::string path = dir.File("limited.txt");
        const auto before = static_cast<std::uintmax_t>(c.Line - 1) * LineBytes;
        const LimitedExport run =
            ExportUnderLimit(path, static_cast<rlim_t>(before) + c.IntoLine, 1);
        EXPECT_EQ(run.Boxes, (std::vector<Box>{{c.Line, before}}));
        EXPECT_TRUE(run.Finished);
        EXPECT_TRUE(TempDir::Read(path) == ManyLinesWithout({c.Line})) << "not every other line";
    }
}

// With the limit kept, Ignore goes on as it would line by line: every longer line fails in
// turn at the same place, and a shorter one that fits there is written.
TEST_F(SaveAsLargeWrites, IgnoreUnderALimitKeptWritesWhatStillFits) {
    std::vector<LogEntry> entries = ManyLongEntries();
    entries[3000] = Entry(0, 0, "short");  // line 3001: 7 bytes
    FillView(entries);
    const std::string path = dir.File("limited.txt");
    const std::uintmax_t before = 2999 * LineBytes;
    const LimitedExport run = ExportUnderLimit(path, static_cast<rlim_t>(before) + 10, 0);
    ASSERT_EQ(run.Boxes.size(), static_cast<std::size_t>(ManyLines - 2999 - 1));
    EXPECT_EQ(run.Boxes.front(), (Box{3000, before}));
    EXPECT_EQ(run.Boxes[1], (Box{3002, before + 7}));
    EXPECT_EQ(run.Boxes.back(), (Box{ManyLines, before + 7}));
    EXPECT_TRUE(run.Finished);
    std::string expected = ManyLinesWithout({}).substr(0, before) + "short\r\n";
    EXPECT_TRUE(TempDir::Read(path) == expected) << "not the lines that fit";
}

// Abort at a failure in the middle of a write ends the program there: the file holds the
// lines before the failed one, whole, and none after it.
TEST_F(SaveAsLargeWrites, AbortInTheMiddleOfAWriteKeepsTheLinesBeforeIt) {
    FillView(ManyLongEntries());
    const std::string path = dir.File("aborted.txt");
    const std::uintmax_t before = 7000 * LineBytes;
    const LimitedExport run =
        ExportUnderLimit(path, static_cast<rlim_t>(before) + 99, 0, {StopAnswer::Abort});
    EXPECT_EQ(run.Boxes, (std::vector<Box>{{7001, before}}));
    EXPECT_TRUE(run.Aborted);
    EXPECT_TRUE(TempDir::Read(path) == ManyLinesWithout({}).substr(0, before)) << "not 7000 lines";
}

// A disk that fills up within a write: the line it fills up in leaves no part of it, and
// with room again before Ignore the lines after it are all written.
TEST_F(SaveAsLargeWrites, ADiskFullInTheMiddleOfAWriteFailsTheLineItFilledIn) {
    const test::SmallTmpfs disk(720 * 4096);
    if (!disk.Mounted()) {
        GTEST_SKIP() << "no small file system for the test: " << disk.WhyNot();
    }
    // 592 pages taken by another file, 128 (512 KiB) left: line 2596 is the first that
    // does not fit. Without that file the disk holds the whole export (592 pages).
    const std::string filler = disk.Dir().Write("filler", std::string(592 * 4096, 'f'));
    FillView(ManyLongEntries());
    const std::string path = disk.Dir().File("export.txt");
    std::vector<Box> boxes;
    window.DuringStopBox = [&] {
        boxes.push_back({state.RowIndex.Value(), std::filesystem::file_size(path)});
        std::filesystem::remove(filler);
    };
    SaveTo(path);
    EXPECT_EQ(boxes, (std::vector<Box>{{2596, 2595 * LineBytes}}));
    EXPECT_EQ(window.StopMessages, std::vector<std::string>{"Access Denied"});
    EXPECT_TRUE(TempDir::Read(path) == ManyLinesWithout({2596})) << "not every other line";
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
