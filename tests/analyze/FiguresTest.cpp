// The figures blame, summary, compare and plot give for logs that put their rules to
// the test.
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

}  // namespace
}  // namespace quorvane
