// SPDX-License-Identifier: MIT

// blame and summary on small logs, in their human and JSON forms.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "support/AnalyzeFixture.h"

namespace quorvane {
namespace {

using test::Stamped;

// Ticks at 18 to the second: A takes 1 s, B 0.5 s, C 1 s (a tie with A), D's time goes
// to the untimed line after it, which takes 4 ticks to F.
const std::vector<std::string> Steps = {
    Stamped(0x6A2F1, "A"),          Stamped(0x6A303, "B"), Stamped(0x6A30C, "C"),
    Stamped(0x6A31E, "D LoadFail"), "E untimed",           Stamped(0x6A322, "F"),
};

class CommandsTest : public test::AnalyzeTest {};

// A and C both last 18 ticks, or 1.00 s, so log order settles the tie: A's row 1 comes before C's
// row 3. The same rule puts D before F among the steps of 0.00 s, where F has no duration because
// no line follows it.
TEST_F(CommandsTest, BlameListsTheSlowestStepsLongestFirstTiesInLogOrder) {
    const std::string log = WriteLines("steps.txt", Steps);
    struct Case {
        std::vector<std::string> Args;
        std::string Expected;
    };
    // The cases are a limit below the number of steps, no limit, and a limit of zero. The limit
    // cuts the sorted list, so `-n 3` still finds C beyond the shorter B. `-n 0` is a valid
    // request that prints nothing and succeeds. E's row has one space fewer before its text
    // because the other events keep the space that follows their stamp.
    const std::vector<Case> cases = {
        {{"blame", "-n", "3", log},
         "   1.00  6:42:44  A\n"
         "   1.00  6:42:46  C\n"
         "   0.50  6:42:45  B\n"},
        {{"blame", log},
         "   1.00  6:42:44  A\n"
         "   1.00  6:42:46  C\n"
         "   0.50  6:42:45  B\n"
         "   0.22  6:42:47 E untimed (time estimated)\n"
         "   0.00  6:42:47  D LoadFail\n"
         "   0.00  6:42:47  F\n"},
        {{"blame", "-n", "0", log}, ""},
    };
    for (const Case& c : cases) {
        const test::RunResult run = Run(c.Args);
        EXPECT_EQ(run.Status, 0);
        EXPECT_EQ(run.Err, "");
        // A mismatch does not end the loop, so the arguments are printed to tell which case it
        // came from.
        EXPECT_EQ(run.Out, c.Expected) << ::testing::PrintToString(c.Args);
    }
}

TEST_F(CommandsTest, SummaryShowsCountsSpanSlowStepsFailuresAndTheSlowest) {
    const std::string log = WriteLines("steps.txt", Steps);
    const test::RunResult run = Run({"summary", log});
    ASSERT_EQ(run.Status, 0) << run.Err;
    // Everything after the first newline is compared exactly. Should there be no newline, npos + 1
    // wraps to 0 and the whole output is compared, so the test fails instead of throwing.
    const std::size_t fileLineEnd = run.Out.find('\n');
    // The caption's date and time are today's: only their presence is checked.
    EXPECT_TRUE(run.Out.starts_with("File:           " + log + " ")) << run.Out;
    // The size is asked of the file system, so the expected text does not depend on how the log's
    // lines are ended on disk.
    EXPECT_EQ(run.Out.substr(fileLineEnd + 1),
              "Size:           " + std::to_string(std::filesystem::file_size(log)) +
                  " bytes\n"
                  "Entries:        6\n"
                  "Timed lines:    5\n"
                  "Untimed lines:  1\n"
                  "First timed:    6:42:44\n"
                  "Last timed:     6:42:47\n"
                  "Span:           2.72 s\n"
                  "Slow steps:     3 (0.25 s or more), adding up to 2.50 s\n"
                  "Failures:       1\n"
                  "   6:42:47  D LoadFail\n"
                  "Slowest steps:\n"
                  "     1.00  6:42:44  A\n"
                  "     1.00  6:42:46  C\n"
                  "     0.50  6:42:45  B\n"
                  "     0.22  6:42:47 E untimed (time estimated)\n"
                  "     0.00  6:42:47  D LoadFail\n");
}

TEST_F(CommandsTest, JsonHasTheDocumentedShape) {
    const std::string log = WriteLines("steps.txt", Steps);
    const test::RunResult blame = Run({"blame", "--json", "-n", "2", log});
    ASSERT_EQ(blame.Status, 0);
    const auto steps = nlohmann::json::parse(blame.Out);
    EXPECT_EQ(steps["log"], log);
    // The size must be asserted before the element is read: indexing a const JSON array past its
    // end is undefined behaviour, not a failed expectation.
    ASSERT_EQ(steps["steps"].size(), 2u);
    // The whole object is compared, so an extra or missing key fails as surely as a wrong value.
    // Rows count from 1 and the event keeps its leading space. The hundredths count from midnight:
    // 2416615 is 24166.15 s, or 6:42:46 once the fraction is dropped.
    EXPECT_EQ(steps["steps"][1], nlohmann::json({{"row", 3},
                                                 {"time", "6:42:46"},
                                                 {"time_hundredths", 2416615},
                                                 {"duration", 1.0},
                                                 {"event", " C"}}));

    const test::RunResult summary = Run({"summary", "--json", log});
    ASSERT_EQ(summary.Status, 0);
    const auto facts = nlohmann::json::parse(summary.Out);
    EXPECT_EQ(facts["file"]["size"], std::filesystem::file_size(log));
    EXPECT_EQ(facts["file"]["name"], log);
    EXPECT_EQ(facts["valid"], true);
    EXPECT_EQ(facts["entries"], 6);
    EXPECT_EQ(facts["timed"], 5);
    EXPECT_EQ(facts["untimed"], 1);
    EXPECT_EQ(facts["first_time"], "6:42:44");
    EXPECT_EQ(facts["last_time"], "6:42:47");
    // The span is expected with two decimals, as in the human form; the unrounded 49 / 18 =
    // 2.7222... would fail this comparison.
    EXPECT_DOUBLE_EQ(facts["span"].get<double>(), 2.72);
    EXPECT_EQ(facts["slow_steps"], nlohmann::json({{"count", 3}, {"total", 2.5}}));
    ASSERT_EQ(facts["failures"].size(), 1u);
    EXPECT_EQ(facts["failures"][0]["row"], 4);
    // The JSON list has the same limit of five as the human one, so F is missing from it too.
    EXPECT_EQ(facts["slowest"].size(), 5u);
}

TEST_F(CommandsTest, HumanOutputIsUtf8WithoutRawControlsAndJsonKeepsTheTextExact) {
    // The line mixes a Latin letter above ASCII, an escape sequence, a bell and two bytes that
    // stand for no printable character. The second line is there to give the first a duration of
    // 18 ticks, 1.00 s.
    const std::string log = WriteLines(
        "hostile.txt",
        {Stamped(0x6A2F1, "Caf\xE9 \x1B[2J\x07 \x81\x9D end"), Stamped(0x6A303, "next")});
    const test::RunResult blame = Run({"blame", "-n", "1", log});
    ASSERT_EQ(blame.Status, 0);
    // Each control becomes one U+FFFD (EF BF BD), and so do 0x81 and 0x9D. Only the escape byte
    // itself is replaced: the `[2J` after it is harmless text without it and stays.
    EXPECT_EQ(blame.Out,
              "   1.00  6:42:44  Caf\xC3\xA9 \xEF\xBF\xBD[2J\xEF\xBF\xBD \xEF\xBF\xBD\xEF\xBF\xBD "
              "end\n");
    const test::RunResult json = Run({"blame", "--json", "-n", "1", log});
    // After parsing, the controls are back as they were in the log, and 0x81 and 0x9D are the code
    // points U+0081 and U+009D, so a program reading the JSON can tell apart what the human form
    // shows alike.
    EXPECT_EQ(nlohmann::json::parse(json.Out)["steps"][0]["event"],
              " Caf\xC3\xA9 \x1B[2J\x07 \xC2\x81\xC2\x9D end");
}

// The summary's failure lines are shown the same way, whether or not their text is
// printable ASCII.
TEST_F(CommandsTest, SummaryFailureLinesAreUtf8WithoutRawControls) {
    // The three lines are found as failures in three spellings, `LoadFail`, `FAILED` and `fail`,
    // so the search ignores case. The last has no stamp and is shown with the time of the line
    // before it, marked as estimated.
    const std::string log =
        WriteLines("failures.txt", {Stamped(0x6A2F1, "Caf\xE9 \x1B[2J LoadFail \x81"),
                                    Stamped(0x6A303, "plain FAILED"), "untimed fail"});
    const test::RunResult run = Run({"summary", log});
    ASSERT_EQ(run.Status, 0) << run.Err;
    EXPECT_NE(run.Out.find("Failures:       3\n"
                           "   6:42:44  Caf\xC3\xA9 \xEF\xBF\xBD[2J LoadFail \xEF\xBF\xBD\n"
                           "   6:42:45  plain FAILED\n"
                           "   6:42:45 untimed fail (time estimated)\n"
                           "Slowest steps:\n"),
              std::string::npos)
        << run.Out;
}

TEST_F(CommandsTest, ALogWithoutTickStampsWarnsAndStillGivesItsResults) {
    // A word in brackets that is not a hexadecimal number does not count as a stamp, so both lines
    // are entries and neither is timed. The warning goes to standard error and leaves the status
    // at 0, which keeps standard output usable.
    const std::string log = WriteLines("plain.txt", {"just text", "[nothex!] more"});
    const test::RunResult run = Run({"summary", log});
    EXPECT_EQ(run.Status, 0);
    EXPECT_EQ(run.Err, "quorvane-analyze: " + log +
                           ": warning: Invalid file? This file does not appear to be a valid "
                           "Boot Log.\n");
    EXPECT_NE(run.Out.find("Entries:        2\n"), std::string::npos) << run.Out;
    EXPECT_NE(run.Out.find("Timed lines:    0\n"), std::string::npos) << run.Out;
}

TEST_F(CommandsTest, HelpAndVersion) {
    const test::RunResult version = Run({"--version"});
    EXPECT_EQ(version.Status, 0);
    EXPECT_EQ(version.Out, "quorvane-analyze 1.23\n");
    for (const std::string command : {"export", "blame", "summary", "compare", "plot"}) {
        const test::RunResult help = Run({command, "--help"});
        EXPECT_EQ(help.Status, 0);
        EXPECT_NE(help.Out.find("Usage: quorvane-analyze " + command), std::string::npos)
            << help.Out;
    }
    // Usage errors: status 2 and a message on standard error, nothing on standard output.
    const std::vector<std::vector<std::string>> wrong = {
        {},
        {"frobnicate"},
        {"blame"},
        {"blame", "-n", "-1", "x.txt"},
        {"blame", "-n", "many", "x"},
        {"compare", "only-one.txt"},
        {"summary", "a.txt", "b.txt"},
    };
    // These cases cover no command, an unknown one, a missing log, bad values for `-n`, and too
    // few or too many logs.
    for (const std::vector<std::string>& args : wrong) {
        const test::RunResult run = Run(args);
        EXPECT_EQ(run.Status, 2) << ::testing::PrintToString(args);
        EXPECT_EQ(run.Out, "");
        EXPECT_TRUE(run.Err.starts_with("quorvane-analyze: ")) << run.Err;
    }
    // The message names what is wrong and points at the help that explains it.
    const std::string commands = " (export, blame, summary, compare, plot, logs)\n";
    // Each text is searched for anywhere in standard error. The row for `compare --sort` therefore
    // checks just the pointer to that command's help, not how the unknown option is worded.
    const std::vector<std::pair<std::vector<std::string>, std::string>> messages = {
        {{}, "no command given" + commands + "Run 'quorvane-analyze --help'"},
        {{"frobnicate", "x.txt"}, "frobnicate: not a command" + commands},
        {{"--frob"}, "--frob: unknown option; the commands are" + commands},
        {{"blame"}, "LOG is required\nRun 'quorvane-analyze blame --help'"},
        {{"compare", "--sort", "a", "b"}, "Run 'quorvane-analyze compare --help'"},
    };
    for (const auto& [args, message] : messages) {
        const test::RunResult run = Run(args);
        EXPECT_EQ(run.Status, 2);
        EXPECT_NE(run.Err.find(message), std::string::npos) << run.Err;
    }
    // A command's help gives its own exit status, not the program's.
    EXPECT_NE(Run({"blame", "--help"}).Out.find("Exit status: 0 on success, 2 on an error.\n"),
              std::string::npos);
    // `COMMAND --help` belongs to the help of the program as a whole and must not turn up in that
    // of a single command.
    EXPECT_EQ(Run({"summary", "--help"}).Out.find("COMMAND --help"), std::string::npos);
}

}  // namespace
}  // namespace quorvane
