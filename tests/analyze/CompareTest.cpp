// SPDX-License-Identifier: MIT

// compare: two boots aligned by their event texts.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "support/AnalyzeFixture.h"

namespace quorvane {
namespace {

using test::Stamped;

// A boot of steps each taking `ticks[i]` ticks (18 to the second), the last one 0.
std::vector<std::string> Boot(const std::vector<std::string>& events,
                              const std::vector<unsigned>& ticks) {
    // An event without an entry in `ticks` gets 18 ticks, so `Boot(events, {})` gives steps of 1
    // s. With {18, 90}, B starts 18 ticks after A and C 90 ticks after B. The last event's advance
    // reaches no further line, which is why that step's duration is 0 whatever `ticks` holds.
    std::vector<std::string> lines;
    unsigned stamp = 0x6A2F1;
    for (std::size_t i = 0; i < events.size(); ++i) {
        lines.push_back(Stamped(stamp, events[i]));
        stamp += i < ticks.size() ? ticks[i] : 18;
    }
    return lines;
}

class CompareTest : public test::AnalyzeTest {
  protected:
    // Writes both logs, compares them and returns the parsed output. The status is checked with
    // EXPECT because gtest's ASSERT macros cannot be used in a function that returns a value.
    // Output that is not JSON makes the parse throw, which fails the calling test.
    nlohmann::json CompareJson(const std::vector<std::string>& before,
                               const std::vector<std::string>& after, int expectedStatus) {
        const std::string oldLog = WriteLines("BOOTLOG.PRV", before);
        const std::string newLog = WriteLines("BOOTLOG.TXT", after);
        const test::RunResult run = Run({"compare", "--json", oldLog, newLog});
        EXPECT_EQ(run.Status, expectedStatus) << run.Err;
        return nlohmann::json::parse(run.Out);
    }

    // Reduces a list of steps to their event texts, in the order given, so that a test can compare
    // them without rows, times or durations.
    static std::vector<std::string> Events(const nlohmann::json& steps) {
        std::vector<std::string> events;
        for (const auto& step : steps) {
            events.push_back(step["event"]);
        }
        return events;
    }
};

// The status is 1 as soon as a step is on one side only, and 0 when the boots differ in durations
// alone: B going from 1 s to 5 s is still the same steps. A moved step has no category of its own.
// With B moved to the end, A, C and D stay aligned and B is listed on both sides.
TEST_F(CompareTest, StepsAddedRemovedMovedAndSlowed) {
    struct Case {
        const char* Name;
        std::vector<std::string> Old;
        std::vector<std::string> New;
        int Status;
        std::vector<std::string> OnlyOld;
        std::vector<std::string> OnlyNew;
    };
    const std::vector<std::string> base = {"A", "B", "C", "D"};
    const std::vector<Case> cases = {
        {"same", Boot(base, {}), Boot(base, {}), 0, {}, {}},
        {"only slower", Boot(base, {18, 18}), Boot(base, {18, 90}), 0, {}, {}},
        {"trailing spaces do not count",
         Boot(base, {}),
         Boot({"A   ", "B", "C ", "D"}, {}),
         0,
         {},
         {}},
        {"added", Boot(base, {}), Boot({"A", "B", "X", "C", "D"}, {}), 1, {}, {" X"}},
        {"removed", Boot(base, {}), Boot({"A", "C", "D"}, {}), 1, {" B"}, {}},
        {"moved", Boot(base, {}), Boot({"A", "C", "D", "B"}, {}), 1, {" B"}, {" B"}},
        {"replaced", Boot(base, {}), Boot({"A", "Y", "C", "D"}, {}), 1, {" B"}, {" Y"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const nlohmann::json result = CompareJson(c.Old, c.New, c.Status);
        EXPECT_EQ(result["same_steps"], c.Status == 0);
        EXPECT_EQ(Events(result["only_in_old"]), c.OnlyOld);
        EXPECT_EQ(Events(result["only_in_new"]), c.OnlyNew);
    }
}

// In seconds, A goes from 1 to 0.5, B from 1 to 3 and D from 1 to 1.5. C is unchanged and E, the
// last step, is 0 in both, so neither is listed. The order is by the size of the change without
// its sign. The spans are the sums of the ticks: 72 / 18 = 4 s and 108 / 18 = 6 s.
TEST_F(CompareTest, DurationChangesLargestFirstWithBothDurationsAndTheSpan) {
    const nlohmann::json result = CompareJson(Boot({"A", "B", "C", "D", "E"}, {18, 18, 18, 18}),
                                              Boot({"A", "B", "C", "D", "E"}, {9, 54, 18, 27}), 0);
    const nlohmann::json& changes = result["duration_changes"];
    ASSERT_EQ(changes.size(), 3u);
    EXPECT_EQ(changes[0]["event"], " B");
    EXPECT_DOUBLE_EQ(changes[0]["old_duration"].get<double>(), 1.0);
    EXPECT_DOUBLE_EQ(changes[0]["new_duration"].get<double>(), 3.0);
    EXPECT_DOUBLE_EQ(changes[0]["change"].get<double>(), 2.0);
    EXPECT_EQ(changes[1]["event"], " A");  // -0.5 s, before D's +0.5 s in log order
    EXPECT_DOUBLE_EQ(changes[1]["change"].get<double>(), -0.5);
    EXPECT_EQ(changes[2]["event"], " D");
    EXPECT_EQ(changes[2]["old_row"], 4);
    EXPECT_EQ(changes[2]["new_row"], 4);
    EXPECT_DOUBLE_EQ(result["span"]["old"].get<double>(), 4.0);
    EXPECT_DOUBLE_EQ(result["span"]["new"].get<double>(), 6.0);
    EXPECT_DOUBLE_EQ(result["span"]["change"].get<double>(), 2.0);
}

// `LoadFail = X` changes places with A, so an alignment may well show it as removed and added. It
// is no new failure all the same, because the old boot has that text too; Y's text is nowhere in
// the old boot.
TEST_F(CompareTest, OnlyFailuresNewInTheNewBootAreNewEvenWhenOthersMoved) {
    const nlohmann::json result =
        CompareJson(Boot({"LoadFail = X", "A", "B"}, {}),
                    Boot({"A", "LoadFail = X", "B", "Dynamic init failed Y"}, {}), 1);
    EXPECT_EQ(Events(result["new_failures"]), (std::vector<std::string>{" Dynamic init failed Y"}));
}

// Two boots of 3,000 steps made of the same two halves, swapped: one half is the longest
// run of steps in common, the other is removed from one place and added at the other.
TEST_F(CompareTest, TwoHalvesSwappedLeaveOneHalfOnEachSide) {
    std::vector<std::string> events;
    for (int i = 0; i < 3000; ++i) {
        events.push_back("LoadSuccess = DRIVER" + std::to_string(i) + ".VXD");
    }
    // The second half comes first here. No run of steps in common can take from both halves, since
    // their order is reversed, so 1,500 steps align and the other 1,500 appear on each side.
    std::vector<std::string> swapped(events.begin() + 1500, events.end());
    swapped.insert(swapped.end(), events.begin(), events.begin() + 1500);
    const nlohmann::json result = CompareJson(Boot(events, {}), Boot(swapped, {}), 1);
    EXPECT_EQ(result["only_in_old"].size(), 1500u);
    EXPECT_EQ(result["only_in_new"].size(), 1500u);
}

TEST_F(CompareTest, HumanForm) {
    const std::string oldLog = WriteLines("old.txt", Boot({"A", "B", "C"}, {18, 18}));
    const std::string newLog = WriteLines("new.txt", Boot({"A", "C", "LoadFail"}, {36, 18}));
    const test::RunResult run = Run({"compare", oldLog, newLog});
    EXPECT_EQ(run.Status, 1);
    EXPECT_EQ(run.Out,
              "Only in OLD (1):\n"
              "   6:42:45  B\n"
              "Only in NEW (1):\n"
              "   6:42:47  LoadFail\n"
              "New failures (1):\n"
              "   6:42:47  LoadFail\n"
              "Duration changes (2), largest first:\n"
              "  +1.00 s     1.00 ->    2.00  6:42:44  A\n"
              "  +1.00 s     0.00 ->    1.00  6:42:46  C\n"
              "Span: 2.00 s -> 3.00 s (+1.00 s)\n");
}

// Status 1 means that the boots differ, so a log that cannot be read needs another status, 2, for
// scripts to tell the two apart. Standard output stays empty: no partial comparison is printed for
// the log that does exist.
TEST_F(CompareTest, AMissingLogIsAnErrorNotADifference) {
    const std::string oldLog = WriteLines("old.txt", Boot({"A"}, {}));
    const test::RunResult run = Run({"compare", oldLog, dir.File("missing.txt")});
    EXPECT_EQ(run.Status, 2);
    EXPECT_EQ(run.Out, "");
    EXPECT_EQ(run.Err, "quorvane-analyze: " + dir.File("missing.txt") + ": File Not Found\n");
}

}  // namespace
}  // namespace quorvane
