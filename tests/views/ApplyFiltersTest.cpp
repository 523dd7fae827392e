// SPDX-License-Identifier: MIT

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/ViewsFixture.h"
#include "views/ApplyFilters.h"
#include "views/SortByColumn.h"

namespace quorvane {
namespace {

using test::Entry;

// Checks how the shown list is rebuilt from the log: which entries the two filter boxes let
// through, in what order, and which row ends up selected. Most tests fill the log, set the boxes
// in the shared state, run ApplyFilters and then look at ViewQueue and at what the window
// recorded. A few call PassesFailureTest or PassesDelayTest directly, to reach byte positions and
// thresholds without a rebuild. The log has to be filled before ApplyFilters runs, since the view
// is built from it and replaces whatever was shown before.
class ApplyFiltersTest : public test::ViewsTest {
  protected:
    // Sets both boxes, rebuilds, and returns the shown events in row order, each followed by a
    // line feed. The box values stay in the state afterwards, so a later direct ApplyFilters call
    // in the same test would use them again.
    std::string Filtered(std::int32_t delays, std::int32_t failures) {
        state.ShowDelays = delays;
        state.ShowFailures = failures;
        ApplyFilters(ctx);
        return Events();
    }
};

// With both boxes clear every entry is shown. With both ticked an entry needs to pass only one
// test, so five of the eight remain, and the first entry, which passes both, still appears once.
TEST_F(ApplyFiltersTest, EachFilterCombinationKeepsLogOrderAndEachEntryOnce) {
    FillLog({
        Entry(101, 6000, "LoadFailed = slow.vxd"),  // both tests
        Entry(201, 100, "LoadSuccess = fast.vxd"),  // neither
        Entry(301, 2500, "Dynamic init device"),    // delay exactly 0.25
        Entry(401, 2499, "InitFAILED just under"),  // failure only; 0.2499 is too short
        Entry(501, -30000, "negative duration"),    // a negative duration never passes
        Entry(601, 0, "a failure in lower case"),   // failure only
        Entry(0, 0, "no time at all"),              // neither
        Entry(701, 12345678, "very long step"),     // delay only
    });
    struct Case {
        std::int32_t Delays;
        std::int32_t Failures;
        std::string Expected;
    };
    const std::vector<Case> cases = {
        {0, 0,
         "LoadFailed = slow.vxd\nLoadSuccess = fast.vxd\nDynamic init device\n"
         "InitFAILED just under\nnegative duration\na failure in lower case\nno time at all\n"
         "very long step\n"},
        {1, 0, "LoadFailed = slow.vxd\nDynamic init device\nvery long step\n"},
        {0, 1, "LoadFailed = slow.vxd\nInitFAILED just under\na failure in lower case\n"},
        {1, 1,
         "LoadFailed = slow.vxd\nDynamic init device\nInitFAILED just under\n"
         "a failure in lower case\nvery long step\n"},
        // Any non-zero value ticks a box.
        {-1, 7,
         "LoadFailed = slow.vxd\nDynamic init device\nInitFAILED just under\n"
         "a failure in lower case\nvery long step\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Filtered(c.Delays, c.Failures), c.Expected) << c.Delays << " " << c.Failures;
        // Every rebuild selects the first row through the list.
        EXPECT_EQ(window.Selected, RowNumber(1));
        EXPECT_EQ(window.Selections.back(), RowNumber(1));
    }
    // One rebuild counts as exactly one view change, so five cases give five.
    EXPECT_EQ(window.ViewChanges, static_cast<int>(cases.size()));
}

TEST_F(ApplyFiltersTest, AllEntriesCopiedWithEveryField) {
    const std::vector<LogEntry> log = {
        Entry(7267903, 284444, "  leading spaces stay"),
        Entry(0, -556, ""),
        Entry(8640000, 1, std::string(EventField::Length, 'x')),
    };
    FillLog(log);
    ApplyFilters(ctx);
    // Stops here on a wrong count, so that the loop below never asks the view for a row it does
    // not have.
    ASSERT_EQ(state.ViewQueue.Count(), log.size());
    // Rows count from 1 and the vector from 0, so log[0] is compared with row 1.
    for (std::size_t i = 0; i < log.size(); ++i) {
        const LogEntry& shown = state.ViewQueue.At(RowNumber(static_cast<std::int64_t>(i + 1)));
        EXPECT_EQ(shown.Time, log[i].Time);
        EXPECT_EQ(shown.Duration, log[i].Duration);
        EXPECT_EQ(shown.Event, log[i].Event);
    }
    // The rebuild leaves LogQueue where reading every entry with Get would.
    EXPECT_EQ(state.LogQueue.Current(), RowNumber(3));
    EXPECT_EQ(state.LogQueue.Buffer.Time, 8640000);
    EXPECT_EQ(state.ViewQueue.Buffer.Event, log[2].Event);
    EXPECT_EQ(state.ViewQueue.Current(), RowNumber(3));
}

TEST_F(ApplyFiltersTest, FailureMarkAnywhereInTheTwoHundredCharacters) {
    struct Case {
        std::string Event;
        bool Passes;
    };
    const std::vector<Case> cases = {
        {"FAIL", true},
        {"fail", true},
        {"fAiL", true},
        {"LoadFailed = x", true},
        {std::string(196, ' ') + "Fail", true},   // the last four characters
        {std::string(197, ' ') + "Fail", false},  // cut at 200: "Fai" is left
        {std::string(250, ' ') + "FAIL", false},  // beyond the 200th character
        {"FAI L", false},
        {"F\xC1IL", false},  // an accented capital is not an A
        {"\xE6"
         "fail\xFF",
         true},  // bytes above 127 around it change nothing
        {"FA\x09IL", false},
        {"f\x01il", false},  // a byte that only differs from "a" outside bit 5
        {"Fall", false},
        {"", false},
    };
    for (const Case& c : cases) {
        LogEntry entry;
        entry.Event.Assign(c.Event);
        EXPECT_EQ(PassesFailureTest(entry), c.Passes) << '"' << c.Event << '"';
    }
}

// The mark is tried at offsets 0 to 196, the last place where four characters still fit into 200,
// in four spellings each.
TEST_F(ApplyFiltersTest, FailureMarkFoundAtEveryOffset) {
    const std::vector<std::string> spellings = {"FAIL", "fail", "FaIl", "fAIL"};
    for (std::size_t at = 0; at + 4 <= EventField::Length; ++at) {
        for (const std::string& spelling : spellings) {
            // Surrounded by near misses: "FAI", an F with an accented A, "AIL".
            std::string text(EventField::Length, 'F');
            // Each replacement keeps the length, giving "FAI", C1 "IL", "FAI" and so on up to byte
            // 197; the last two bytes stay "F".
            for (std::size_t i = 0; i + 3 <= EventField::Length; i += 3) {
                text.replace(i, 3, i % 2 == 0 ? "FAI" : "\xC1IL");
            }
            LogEntry entry;
            entry.Event.Assign(text);
            // The filler alone must fail first; otherwise a pass below would not prove that the
            // inserted mark was found.
            ASSERT_FALSE(PassesFailureTest(entry)) << at;
            text.replace(at, 4, spelling);
            entry.Event.Assign(text);
            ASSERT_TRUE(PassesFailureTest(entry)) << spelling << " at " << at;
        }
    }
}

// Durations are in ten-thousandths of a second, so 2500 is 0.25 and passes. The sign counts: -2500
// is not taken by its size.
TEST_F(ApplyFiltersTest, DelayThresholdIsExact) {
    const std::vector<std::pair<std::int64_t, bool>> cases = {
        {2500, true},   {2499, false},       {2501, true},      {0, false},
        {-2500, false}, {-999999999, false}, {999999999, true},
    };
    for (const auto& [tenThousandths, passes] : cases) {
        EXPECT_EQ(PassesDelayTest(Entry(1, tenThousandths, "")), passes) << tenThousandths;
    }
}

TEST_F(ApplyFiltersTest, NothingKeptLeavesNoSelectedRow) {
    FillLog({Entry(101, 100, "LoadSuccess"), Entry(201, 0, "Init")});
    state.ShowDelays = 1;
    state.ShowFailures = 1;
    // A row is selected beforehand, so the check below shows that the rebuild cleared it.
    window.Selected = RowNumber(2);
    ApplyFilters(ctx);
    EXPECT_EQ(state.ViewQueue.Count(), 0u);
    EXPECT_EQ(window.Selected, RowNumber());
    EXPECT_EQ(window.ViewChanges, 1);
}

TEST_F(ApplyFiltersTest, EmptyLogGivesEmptyViewWhateverTheBoxes) {
    // Only the view is filled and the log stays empty, so the first rebuild has to drop this row.
    FillView({Entry(1, 1, "left over from before")});
    for (const auto& [delays, failures] :
         std::vector<std::pair<int, int>>{{0, 0}, {1, 0}, {0, 1}, {1, 1}}) {
        EXPECT_EQ(Filtered(delays, failures), "");
        EXPECT_EQ(window.Selected, RowNumber());
    }
}

TEST_F(ApplyFiltersTest, RebuildUndoesASort) {
    // All three durations are above 2500, so the delay filter drops nothing and only the order can
    // change.
    FillLog({Entry(301, 3000, "c"), Entry(101, 5000, "a"), Entry(201, 4000, "b")});
    ApplyFilters(ctx);
    state.ClickedColumn = 1;
    SortByColumn(ctx);
    // Without this, a sort that did nothing would let the next check pass.
    ASSERT_EQ(Events(), "a\nb\nc\n");
    EXPECT_EQ(Filtered(1, 0), "c\na\nb\n");
    // Sorting again, then clearing the box: log order once more.
    state.ClickedColumn = 3;
    SortByColumn(ctx);
    ASSERT_EQ(Events(), "a\nb\nc\n");
    EXPECT_EQ(Filtered(0, 0), "c\na\nb\n");
}

TEST_F(ApplyFiltersTest, HandlesMoreEntriesThanASixteenBitCounter) {
    std::vector<LogEntry> log;
    for (int i = 0; i < 70'000; ++i) {
        // The last entry, i = 69,999, has both the mark and a delay, because 69,999 is divisible
        // by 3. It therefore ends both filtered views, with Time 70,000.
        log.push_back(Entry(i + 1, i % 3 == 0 ? 2500 : 0, i == 69'999 ? "last FAIL" : "x"));
    }
    FillLog(log);
    state.ShowFailures = 1;
    ApplyFilters(ctx);
    ASSERT_EQ(state.ViewQueue.Count(), 1u);
    EXPECT_EQ(state.ViewQueue.At(RowNumber(1)).Time, 70'000);
    state.ShowFailures = 0;
    state.ShowDelays = 1;
    ApplyFilters(ctx);
    // Multiples of 3 from 0 to 69,999: 69,999 / 3 + 1 = 23,334.
    EXPECT_EQ(state.ViewQueue.Count(), 23'334u);
    EXPECT_EQ(state.ViewQueue.At(RowNumber(23'334)).Time, 70'000);
}

// Stored texts end without padding, and the bytes after one are the next entry's: its
// length byte 76 is an "L". A mark cut at the end of a text is no mark, and one that
// ends the text is found.
TEST_F(ApplyFiltersTest, FailureMarkAtTheEndOfAStoredTextWithoutItsPadding) {
    const std::string next(76, 'x');
    std::vector<LogEntry> log;
    // Growing filler moves the end of the text through 41 positions, so a search that reads
    // several bytes at once is tried with many different remainders.
    for (std::size_t length = 0; length <= 40; ++length) {
        const std::string filler(length, '.');
        // Followed directly by the next length byte, this would read "faiL" to a search that ran
        // past the end of the text.
        log.push_back(Entry(1, 0, filler + "fai"));
        log.push_back(Entry(2, 0, next));
        log.push_back(Entry(3, 0, filler + "FaiL"));
        log.push_back(Entry(4, 0, next));
    }
    FillLog(log);
    state.ShowFailures = 1;
    ApplyFilters(ctx);
    std::string expected;
    for (std::size_t length = 0; length <= 40; ++length) {
        expected += std::string(length, '.') + "FaiL\n";
    }
    EXPECT_EQ(Events(), expected);
}

// Going back and forth between a full and a halved view must reuse the same array of references.
TEST_F(ApplyFiltersTest, RebuildsKeepTheRoomOfTheShownList) {
    std::vector<LogEntry> log;
    for (int i = 0; i < 20'000; ++i) {
        log.push_back(Entry(i + 1, i % 2 == 0 ? 5000 : 0, "entry"));
    }
    FillLog(log);
    ApplyFilters(ctx);
    // Taken after the unfiltered rebuild, the largest view here with 20,000 rows, so no later
    // rebuild needs more room.
    const EntryRef* array = state.ViewQueue.References().data();
    for (const std::int32_t delays : {1, 0, 1, 0}) {
        state.ShowDelays = delays;
        ApplyFilters(ctx);
        EXPECT_EQ(state.ViewQueue.Count(), delays != 0 ? 10'000u : 20'000u);
        EXPECT_EQ(state.ViewQueue.References().data(), array);
    }
}

}  // namespace
}  // namespace quorvane
