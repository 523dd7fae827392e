// SPDX-License-Identifier: MIT

// export writes what the window's Save As writes for the same view: compared here with
// the core's own routines run on the same log, never with a copy of expected text.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "bootlog/ReadLog.h"
#include "support/AnalyzeFixture.h"
#include "support/CoreFixture.h"
#include "views/ApplyFilters.h"
#include "views/SaveAsText.h"
#include "views/SortByColumn.h"

namespace quorvane {
namespace {

using test::Stamped;

// The window's way: read, tick the boxes, press the headings, Save As.
std::string WindowExport(const std::string& log, const std::string& target, bool delays,
                         bool failures, const std::vector<int>& presses) {
    // Every call builds a new Core, so the filters and sort order left by one export can't reach
    // the next, and the result depends on the arguments alone.
    test::Core core;
    auto& [state, program, window, clock, ctx] = core;
    state.ProgressMark = TimeValue(TimeValue::PerDay);
    program.LogFileName.Assign(log);
    // ReadLog runs on the state as it stands, so the name and the size are both put there first,
    // the size counted from the bytes of the file itself.
    state.LogFileSize = static_cast<std::int64_t>(test::TempDir::Read(log).size());
    ReadLog(ctx);
    state.ShowDelays = delays ? 1 : 0;
    state.ShowFailures = failures ? 1 : 0;
    ApplyFilters(ctx);
    // One SortByColumn call for each press, after the filters: {2, 2} sorts twice by the same
    // column, and {3, 1, 3} comes back to a heading after another was used.
    for (const int column : presses) {
        state.ClickedColumn = static_cast<std::int16_t>(column);
        SortByColumn(ctx);
    }
    // The answer to the save question is queued before SaveAsText runs, as nobody is there to give
    // it while the call is under way.
    window.SaveAnswers.emplace_back(target);
    SaveAsText(ctx);
    return test::TempDir::Read(target);
}

// Googletest builds a new fixture object for each test, so the log below is written afresh before
// each body runs. It therefore always stands in the directory as bootlog.txt, which the test that
// lists the directory counts on.
class ExportTest : public test::AnalyzeTest {
  protected:
    // Durations that tie, slow steps, failures in several spellings, untimed lines, a
    // line longer than a record, a tab, control bytes, code page 1252 letters, an empty
    // line, a bare line feed and a Ctrl-Z that ends the file.
    std::string log = WriteLines(
        "bootlog.txt", {
                           "[0006A2F1] Loading Device = C:\\WINDOWS\\HIMEM.SYS",
                           Stamped(0x6A2F6, "LoadSuccess    = C:\\WINDOWS\\HIMEM.SYS"),
                           Stamped(0x6A2FB, "Loading Vxd = VMM"),
                           "Loading Device = C:\\WINDOWS\\SETVER.EXE",
                           Stamped(0x6A310, "LoadFailed  = EBIOS"),
                           Stamped(0x6A315, "Dynamic init failed  NETBEUI \x01\x1B[31m red"),
                           Stamped(0x6A31A, "zeta\tafter a tab"),
                           Stamped(0x6A31A, "Caf\xE9 \x81 same tick as the line before"),
                           Stamped(0x6A340, std::string(150, 'L') + " cut"),
                           Stamped(0x6A345, "alpha fail lower case"),
                           "trailing spaces   ",
                           "",
                           "a bare\nline feed inside",
                           Stamped(0x6A34A, "Terminate = Reset Display"),
                           "\x1A the end of the file: nothing from here on is read",
                           Stamped(0x6A350, "never read"),
                       });
};

// Four filter pairs times six heading sequences make 24 rounds. Each round runs the command twice,
// once to standard output and once with -o, against one expected text.
TEST_F(ExportTest, SameBytesAsSaveAsForEveryFilterPairAndHeadingSequence) {
    const std::vector<std::vector<std::string>> sequences = {
        {},
        {"time"},
        {"duration"},
        {"duration", "duration"},
        {"event", "time", "event"},
        {"event", "event", "duration", "event"},
    };
    // Links the name that --sort takes to the column number a press uses. A heading added to the
    // sequences needs an entry here too, because at() throws for a name it doesn't find.
    const std::map<std::string, int> columns = {{"time", 1}, {"duration", 2}, {"event", 3}};
    for (const bool delays : {false, true}) {
        for (const bool failures : {false, true}) {
            for (const std::vector<std::string>& sequence : sequences) {
                std::vector<std::string> args{"export"};
                std::vector<int> presses;
                if (delays) {
                    args.push_back("--delays");
                }
                if (failures) {
                    args.push_back("--failures");
                }
                // Both sides are built from the same sequence, so they can't drift apart:
                // {"event", "time"} gives --sort event --sort time for the command and the presses
                // 3, 1 for the window.
                for (const std::string& sort : sequence) {
                    args.push_back("--sort");
                    args.push_back(sort);
                    presses.push_back(columns.at(sort));
                }
                const std::string expected =
                    WindowExport(log, dir.File("window.txt"), delays, failures, presses);
                // Names the arguments in any failure below, which would otherwise not tell which
                // of the rounds it came from.
                SCOPED_TRACE(::testing::PrintToString(args));

                // A copy, so that args still holds the options alone when the -o run adds its own
                // ending.
                std::vector<std::string> toStdout = args;
                toStdout.push_back(log);
                const test::RunResult piped = Run(toStdout);
                EXPECT_EQ(piped.Status, 0);
                EXPECT_EQ(piped.Err, "");
                EXPECT_EQ(piped.Out, expected);

                // The same name in every round: from the second on, -o meets the output of the
                // round before, and a longer one must not show through a shorter.
                const std::string target = dir.File("analyze.txt");
                std::vector<std::string> toFile = args;
                toFile.insert(toFile.end(), {"-o", target, log});
                const test::RunResult written = Run(toFile);
                EXPECT_EQ(written.Status, 0);
                EXPECT_EQ(written.Out, "");
                EXPECT_EQ(test::TempDir::Read(target), expected);
            }
        }
    }
}

TEST_F(ExportTest, AnEmptyViewWritesNothingAndSucceedsAsSaveAsDoes) {
    // No step of this log takes 0.25 s, so Show delays shows no line.
    const std::string quick = WriteLines(
        "quick.txt", {Stamped(0x100, "Loading Vxd = VMM"), Stamped(0x101, "LoadSuccess = VMM")});
    // The premise, checked first: the two stamps are one tick apart, about 0.06 s, so the window's
    // own file is empty too. If it weren't, the checks below would prove nothing.
    ASSERT_EQ(WindowExport(quick, dir.File("window.txt"), true, false, {}), "");

    const test::RunResult piped = Run({"export", "--delays", quick});
    EXPECT_EQ(piped.Status, 0);
    EXPECT_EQ(piped.Err, "");
    EXPECT_EQ(piped.Out, "");

    // The file starts with content, so that finding it empty afterwards shows it was replaced; a
    // command that skipped writing for want of lines would leave the old text.
    const std::string target = dir.Write("analyze.txt", "old content");
    const test::RunResult written = Run({"export", "--delays", "-o", target, quick});
    EXPECT_EQ(written.Status, 0);
    EXPECT_EQ(written.Err, "");
    EXPECT_EQ(test::TempDir::Read(target), "");
}

TEST_F(ExportTest, ReplacesALongerFileWholeAndLeavesNothingElseBehind) {
    // Far longer than the export of this short log, so that writing over the start without cutting
    // the file would leave a tail of x.
    const std::string target = dir.Write("out.txt", std::string(100000, 'x'));
    const test::RunResult run = Run({"export", "--failures", "-o", target, log});
    ASSERT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(test::TempDir::Read(target),
              WindowExport(log, dir.File("window.txt"), false, true, {}));
    // The comparison made this file, not the command, so it goes before the directory is listed.
    std::filesystem::remove(dir.File("window.txt"));
    std::vector<std::string> names;
    for (const auto& item : std::filesystem::directory_iterator(dir.Path())) {
        names.push_back(item.path().filename().string());
    }
    // A directory is listed in no set order, so the names are sorted before they are compared.
    std::sort(names.begin(), names.end());
    // Just the fixture's log and the target: a temporary file left by the command would appear as
    // a third name.
    EXPECT_EQ(names, (std::vector<std::string>{"bootlog.txt", "out.txt"}));
}

// A file to write is the one of exactly the name given, as the window's Save As writes
// it; another whose name differs only in case is a different file and stays.
TEST_F(ExportTest, ANameInAnotherCaseIsANewFileAndTheOtherStays) {
    // This needs a file system that tells case apart; on one that doesn't, both names would open
    // the same file.
    const std::string existing = dir.Write("Report.TXT", "old");
    const test::RunResult run = Run({"export", "-o", dir.File("report.txt"), log});
    ASSERT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(test::TempDir::Read(existing), "old");
    const std::string window = dir.File("w.txt");
    EXPECT_EQ(test::TempDir::Read(dir.File("report.txt")),
              WindowExport(log, window, false, false, {}));
}

TEST_F(ExportTest, ALogWhoseLinesEndInLineFeedsAloneExportsAsItsCrLfForm) {
    const std::vector<std::string> lines = {Stamped(0x6A2F1, "Loading Device = HIMEM.SYS"),
                                            Stamped(0x6A2F6, "LoadFailed = EBIOS"),
                                            "untimed\tline",
                                            "",
                                            Stamped(0x6A340, std::string(150, 'L')),
                                            Stamped(0x6A345, "last")};
    std::string lineFeeds;
    for (const std::string& line : lines) {
        lineFeeds += line + "\n";
    }
    const test::RunResult fromLineFeeds = Run({"export", dir.Write("lf.txt", lineFeeds)});
    const test::RunResult fromCrLf = Run({"export", WriteLines("crlf.txt", lines)});
    ASSERT_EQ(fromLineFeeds.Status, 0) << fromLineFeeds.Err;
    EXPECT_EQ(fromLineFeeds.Err, "");
    EXPECT_EQ(fromLineFeeds.Out, fromCrLf.Out);
    // Equal outputs could both be wrong in the same way, so the lines are counted as well: six in,
    // six out, with the empty line and the 150-letter one counting once each.
    EXPECT_EQ(std::count(fromLineFeeds.Out.begin(), fromLineFeeds.Out.end(), '\n'),
              static_cast<std::ptrdiff_t>(lines.size()));
}

TEST_F(ExportTest, AnUnknownHeadingIsAUsageError) {
    const test::RunResult run = Run({"export", "--sort", "size", log});
    EXPECT_EQ(run.Status, 2);
    EXPECT_EQ(run.Out, "");
    // Only the prefix is compared, which leaves the wording of the message free to change.
    EXPECT_TRUE(run.Err.starts_with("quorvane-analyze: ")) << run.Err;
}

}  // namespace
}  // namespace quorvane
