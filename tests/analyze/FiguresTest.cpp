// SPDX-License-Identifier: MIT

// The figures blame, summary, compare and plot give for logs that put their rules to
// the test: which lines are timed, a boot across midnight, a first line without a stamp
// and a count that starts again.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "support/AnalyzeFixture.h"

namespace quorvane {
namespace {

using test::Stamped;

class FiguresTest : public test::AnalyzeTest {
  protected:
    nlohmann::json Json(const std::vector<std::string>& args) {
        const test::RunResult run = Run(args);
        EXPECT_EQ(run.Status, 0) << run.Err;
        return nlohmann::json::parse(run.Out);
    }
    // The line of the summary's text that begins with `label`, without its line feed.
    std::string SummaryLine(const std::string& log, const std::string& label) {
        const std::string out = Run({"summary", log}).Out;
        const std::size_t start = out.find(label);
        return start == std::string::npos ? "" : out.substr(start, out.find('\n', start) - start);
    }
};

// A line is timed when it had a valid tick stamp of its own, whatever its text says.
TEST_F(FiguresTest, TimedLinesAreThoseWithAStampOfTheirOwn) {
    struct Case {
        const char* Name;
        std::vector<std::string> Lines;
        int Timed;
        int Untimed;
        std::string First;
        std::string Last;
        double Span;
    };
    const std::vector<Case> cases = {
        {"a stamped line whose own text ends in the mark",
         {Stamped(0x6A2F1, "A"), Stamped(0x6A303, "Load (time estimated)")},
         2,
         0,
         "6:42:44",
         "6:42:45",
         1.0},
        {"a tick field that is not hexadecimal",
         {Stamped(0x6A2F1, "A"), "[0006A3XY] bad", "[00000000] zero"},
         1,
         2,
         "6:42:44",
         "6:42:44",
         0.0},
        {"the lines before the first stamp, and an empty line",
         {"Start", "", Stamped(0x6A2F1, "A"), "", Stamped(0x6A303, "B")},
         2,
         3,
         "6:42:44",
         "6:42:45",
         1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string log = WriteLines("timed.txt", c.Lines);
        const nlohmann::json summary = Json({"summary", "--json", log});
        EXPECT_EQ(summary["timed"], c.Timed);
        EXPECT_EQ(summary["untimed"], c.Untimed);
        EXPECT_EQ(summary["first_time"], c.First);
        EXPECT_EQ(summary["last_time"], c.Last);
        EXPECT_DOUBLE_EQ(summary["span"].get<double>(), c.Span);
        EXPECT_EQ(SummaryLine(log, "Timed lines:"), "Timed lines:    " + std::to_string(c.Timed));
        EXPECT_EQ(SummaryLine(log, "Last timed:"), "Last timed:     " + c.Last);
    }
}

// The tick count starts again at midnight after 0x1800B0 ticks: a later stamp with a
// smaller count lies that many ticks on. The span, the chart's title and its bars all
// count the time across midnight.
TEST_F(FiguresTest, ASpanAcrossMidnightIsTheTimeBetweenAndNeverNegative) {
    struct Case {
        const char* Name;
        unsigned First;
        unsigned Last;
        std::string Span;
    };
    // Times are ticks * 5.556 hundredths, truncated; a day of ticks is 8,739,810.
    const std::vector<Case> cases = {
        // 8,737,410 to 1422 + 8,739,810: 688 ticks.
        {"minutes before midnight to after it", 0x17FF00, 0x100, "38.22"},
        // 8,739,804 to 5 + 8,739,810: two ticks.
        {"the day's last tick to the next day's first", 0x1800AF, 0x1, "0.11"},
        {"within the day", 0x100, 0x17FF00, "87359.88"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string log =
            WriteLines("midnight.txt", {Stamped(c.First, "A"), Stamped(c.Last, "B")});
        EXPECT_EQ(SummaryLine(log, "Span:"), "Span:           " + c.Span + " s");
        const double span = std::stod(c.Span);
        EXPECT_NEAR(Json({"summary", "--json", log})["span"].get<double>(), span, 1e-9);
        const test::RunResult compare = Run({"compare", "--json", log, log});
        EXPECT_NEAR(nlohmann::json::parse(compare.Out)["span"]["new"].get<double>(), span, 1e-9);
        EXPECT_NE(Run({"compare", log, log}).Out.find("Span: " + c.Span + " s -> " + c.Span),
                  std::string::npos);
        const std::string chart = Run({"plot", log}).Out;
        EXPECT_NE(chart.find("(span " + c.Span + " s)</text>"), std::string::npos);
        // No bar left of the axis: every x is at least the margin.
        for (std::size_t at = chart.find("<rect class=\"b\" x=\""); at != std::string::npos;
             at = chart.find("<rect class=\"b\" x=\"", at + 1)) {
            EXPECT_GE(std::stod(chart.substr(at + 19)), 10.0) << chart;
        }
    }
}

// The first line has no stamp: its duration counts from midnight, and it is no step of
// the boot. The slow steps, their total and blame leave it out alike.
TEST_F(FiguresTest, SlowStepsTheirTotalAndBlameDescribeTheSameSteps) {
    const std::string log =
        WriteLines("first.txt", {"Start", Stamped(0x6A2F1, "A"), Stamped(0x6A303, "B"),
                                 Stamped(0x6A308, "C"), "D", Stamped(0x6A30E, "E")});
    const nlohmann::json summary = Json({"summary", "--json", log});
    const nlohmann::json blame = Json({"blame", "--json", log});
    std::int64_t slow = 0;
    double total = 0.0;
    for (const auto& step : blame["steps"]) {
        EXPECT_NE(step["row"], 1);
        if (step["duration"].get<double>() >= 0.25) {
            ++slow;
            total += step["duration"].get<double>();
        }
    }
    EXPECT_EQ(slow, 3);  // A 1 s, B 0.28 s and D 0.33 s
    EXPECT_EQ(summary["slow_steps"]["count"], slow);
    EXPECT_NEAR(summary["slow_steps"]["total"].get<double>(), total, 1e-9);
    EXPECT_EQ(SummaryLine(log, "Slow steps:"),
              "Slow steps:     3 (0.25 s or more), adding up to 1.61 s");
}

// A count that starts again gives a negative duration: shown with its sign, and
// ordered as the number it is, after every positive one.
TEST_F(FiguresTest, NegativeDurationsKeepTheirSignInTheText) {
    const std::string before =
        WriteLines("before.txt", {Stamped(0x100, "A"), Stamped(0x112, "B"), Stamped(0x136, "C")});
    const std::string after =
        WriteLines("after.txt", {Stamped(0x100, "A"), Stamped(0x112, "B"), Stamped(0x1, "C")});
    EXPECT_EQ(Run({"blame", after}).Out,
              "   1.00  0:00:14  A\n"
              "   0.00  0:00:00  C\n"
              " -15.17  0:00:15  B\n");
    const test::RunResult compare = Run({"compare", before, after});
    EXPECT_NE(compare.Out.find("Duration changes (1), largest first:\n"
                               "  -17.17 s     2.00 ->  -15.17  0:00:15  B\n"),
              std::string::npos)
        << compare.Out;
    // The JSON had the sign already: the text now says the same.
    const nlohmann::json json = Json({"blame", "--json", after});
    EXPECT_NEAR(json["steps"][2]["duration"].get<double>(), -15.1667, 1e-9);
}

// Both sides are named as the usage names them, so that a log compared with itself
// (or with one of the same name elsewhere) still tells them apart.
TEST_F(FiguresTest, TheSidesOfACompareAreOldAndNew) {
    const std::string log = WriteLines("bootlog.txt", {Stamped(0x100, "A"), Stamped(0x112, "B")});
    EXPECT_EQ(Run({"compare", log, log}).Out,
              "Only in OLD (0):\n"
              "Only in NEW (0):\n"
              "New failures (0):\n"
              "Duration changes (0), largest first:\n"
              "Span: 1.00 s -> 1.00 s (+0.00 s)\n");
}

}  // namespace
}  // namespace quorvane
