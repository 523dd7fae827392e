// SPDX-License-Identifier: MIT

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "support/ColumnOrder.h"
#include "support/ViewsFixture.h"
#include "views/SortByColumn.h"

namespace quorvane {
namespace {

using test::ColumnOrder;
using test::Entry;

// Checks the sorting of the shown list by clicks on its column headers, first on small lists with
// written-out results and then on generated ones against std::stable_sort. Click sets the clicked
// column and runs SortByColumn, which compares it with LastSortColumn: a new column sorts
// ascending, a repeated one turns SortDescending. That state lives on between clicks, as does the
// order of the rows, so the sequence of clicks matters, and tests that need a certain direction
// set LastSortColumn first. Before and ReferenceSort supply the expected order from the
// ColumnOrder comparisons.
class SortByColumnTest : public test::ViewsTest {
  protected:
    void Click(std::int16_t column) {
        state.ClickedColumn = column;
        SortByColumn(ctx);
    }
};

TEST_F(SortByColumnTest, ThreeClicksOnDurationAlternateWithTiesByTime) {
    FillView({
        Entry(501, 2500, "e"),
        Entry(101, 2500, "a"),
        Entry(301, -5000, "c"),
        Entry(201, 0, "b"),
        Entry(401, 2500, "d"),
    });
    // Keys are compared with their sign although it is not shown: c has -5000 and appears as
    // 0.500, yet comes before b with 0. The three entries of 2500 follow by Time: 101, 401, 501.
    Click(2);
    EXPECT_EQ(Rendered(),
              " 0:00:03 |   0.500 | c\n"
              " 0:00:02 |         | b\n"
              " 0:00:01 |   0.250 | a\n"
              " 0:00:04 |   0.250 | d\n"
              " 0:00:05 |   0.250 | e\n");
    EXPECT_EQ(state.SortDescending, 0);
    Click(2);
    // Descending turns the Time key as well, so the ties now read 501, 401, 101, which is e, d, a.
    EXPECT_EQ(Events(), "e\nd\na\nb\nc\n");
    EXPECT_EQ(state.SortDescending, 1);
    Click(2);
    EXPECT_EQ(Events(), "c\nb\na\nd\ne\n");
    EXPECT_EQ(state.SortDescending, 0);
    EXPECT_EQ(state.LastSortColumn, 2);
}

TEST_F(SortByColumnTest, EqualKeysKeepTheirPreviousOrderInBothDirections) {
    // Rows 1, 3, 5 are equal in every key of every column; so are rows 2 and 4.
    FillLog({
        Entry(101, 1000, "same#1"),
        Entry(201, 2000, "other#1"),
        Entry(101, 1000, "same#1"),
        Entry(201, 2000, "other#1"),
        Entry(101, 1000, "same#1"),
    });
    // The shown list refers to the log's entries, as after a rebuild.
    state.ViewQueue.ReferToEntriesOf(state.LogQueue);
    ASSERT_EQ(state.ViewQueue.AppendReferences(state.LogQueue.References()), error::None);
    // Equal entries are told apart by their references: a sort moves references, so each
    // row's record is the same stored entry before and after.
    const std::vector<EntryRef> before = state.ViewQueue.References();
    struct Case {
        std::int16_t Column;
        std::vector<int> Ascending;  // positions of the original rows, 0-based
        std::vector<int> Descending;
    };
    // Descending swaps the groups but not the rows within them: for column 1, rows 0, 2, 4 with
    // Time 101 come before 1, 3 with 201, and descending gives 1, 3, 0, 2, 4. Reversing the
    // ascending result would give 3, 1, 4, 2, 0 and is wrong. Column 3 starts with the other group
    // because "other" sorts before "same".
    const std::vector<Case> cases = {
        {1, {0, 2, 4, 1, 3}, {1, 3, 0, 2, 4}},
        {2, {0, 2, 4, 1, 3}, {1, 3, 0, 2, 4}},
        {3, {1, 3, 0, 2, 4}, {0, 2, 4, 1, 3}},
    };
    for (const Case& c : cases) {
        // A column other than the last makes the first click ascending.
        state.LastSortColumn = 0;
        // The order false, true is needed: the first click stores the column in LastSortColumn,
        // and only then does the second count as a repeat and sort descending.
        for (const bool descending : {false, true}) {
            // Every sort starts from the same order.
            state.ViewQueue.ReferToEntriesOf(state.LogQueue);
            ASSERT_EQ(state.ViewQueue.AppendReferences(before), error::None);
            Click(c.Column);
            // Stops here if the direction is wrong, since every row compared below would then
            // mislead.
            ASSERT_EQ(state.SortDescending, descending ? 1 : 0);
            const std::vector<int>& expected = descending ? c.Descending : c.Ascending;
            for (std::size_t i = 0; i < expected.size(); ++i) {
                EXPECT_EQ(state.ViewQueue.References()[i],
                          before[static_cast<std::size_t>(expected[i])])
                    << "column " << c.Column << (descending ? " descending" : " ascending")
                    << " row " << i + 1;
            }
        }
    }
}

TEST_F(SortByColumnTest, EventOrderByUnsignedBytesWithTrailingSpacesIgnored) {
    FillView({
        Entry(101, 0, "load"),
        Entry(102, 0, "\xE9vent"),  // above 127: after every ASCII text
        Entry(103, 0, "Load"),
        Entry(104, 0, "LOAD"),
        Entry(105, 0, "Load "),  // a trailing space does not count: equal to "Load"
        Entry(106, 0, "B"),
        Entry(107, 0, "a"),
        Entry(108, 0, ""),
        Entry(109, 0, "Loa"),
        Entry(110, 0, "Load\x01"),  // a byte below the space sorts before the padding
        Entry(100, 0, "Load"),
    });
    // Bytes decide, not letters regardless of case: B (0x42) and L (0x4C) come before a (0x61).
    // Shorter texts compare as if filled up with spaces, so "Loa" precedes "Load\x01" because the
    // space is below d, and "Load\x01" precedes "Load" because 0x01 is below the space.
    Click(3);
    EXPECT_EQ(Events(), "\nB\nLOAD\nLoa\nLoad\x01\nLoad\nLoad\nLoad\na\nload\n\xE9vent\n");
    // Equal texts by Time: 100, then 103 and 105 in that order.
    EXPECT_EQ(state.ViewQueue.At(RowNumber(6)).Time, 100);
    // Time 100 was added last but stands first among the equal texts, so it is the Time key and
    // not the previous order that places it.
    EXPECT_EQ(state.ViewQueue.At(RowNumber(7)).Time, 103);
    EXPECT_EQ(state.ViewQueue.At(RowNumber(8)).Time, 105);
}

TEST_F(SortByColumnTest, TimeZeroFirstAndDirectionsPerColumn) {
    FillView({
        Entry(301, 1000, "z"),
        Entry(0, 3000, "y"),
        Entry(101, 2000, "x"),
        Entry(0, 500, "w"),
    });
    struct Step {
        std::int16_t Column;
        std::string Expected;
        std::int32_t Descending;
    };
    // Each step starts from the rows and the direction the one before left, so the steps cannot be
    // moved or removed singly. Column 1 has no second key: after the Duration sort w, z, x, y,
    // sorting by Time gives w, y, x, z, where w and y share Time 0 and keep their order.
    const std::vector<Step> steps = {
        {1, "y\nw\nx\nz\n", 0},  // Time 0 before every positive Time, equal ones as they were
        {2, "w\nz\nx\ny\n", 0},  // another column starts ascending
        {1, "w\ny\nx\nz\n", 0},  // and back: ascending again; equal Time 0 keep the Duration order
        {1, "z\nx\nw\ny\n", 1}, {3, "w\nx\ny\nz\n", 0}, {3, "z\ny\nx\nw\n", 1},
        {1, "y\nw\nx\nz\n", 0},  // equal times keep the order the descending Event sort left
    };
    for (const Step& step : steps) {
        Click(step.Column);
        EXPECT_EQ(Events(), step.Expected) << "column " << step.Column;
        EXPECT_EQ(state.SortDescending, step.Descending);
    }
}

TEST_F(SortByColumnTest, SortingByEventThenTimeKeepsEventOrderWithinEqualTimes) {
    FillView({Entry(200, 0, "d"), Entry(100, 0, "c"), Entry(200, 0, "a"), Entry(100, 0, "b")});
    // The Event sort gives a, b, c, d. The Time sort then puts 100 before 200 and leaves b, c and
    // a, d in that order within their groups.
    Click(3);
    Click(1);
    EXPECT_EQ(Events(), "b\nc\na\nd\n");
}

TEST_F(SortByColumnTest, OtherColumnNumbersSortNothingButStillAlternate) {
    FillView({Entry(301, 0, "c"), Entry(101, 0, "a"), Entry(201, 0, "b")});
    for (const std::int16_t column : std::initializer_list<std::int16_t>{0, 4, -1}) {
        // 9 is none of the columns tried, so the first click on each of them counts as a new
        // column and starts ascending.
        state.LastSortColumn = 9;
        Click(column);
        EXPECT_EQ(Events(), "c\na\nb\n") << column;
        EXPECT_EQ(state.SortDescending, 0);
        EXPECT_EQ(state.LastSortColumn, column);
        // The same column again turns the direction even though no row may move.
        Click(column);
        EXPECT_EQ(state.SortDescending, 1);
        EXPECT_EQ(Events(), "c\na\nb\n");
    }
}

TEST_F(SortByColumnTest, EmptyListStillAlternatesAndSwitchesTheTipOff) {
    // The tip must be on beforehand, or finding it off after the click would prove nothing.
    ASSERT_TRUE(window.ListToolTip);
    Click(2);
    EXPECT_FALSE(window.ListToolTip);
    EXPECT_EQ(state.SortDescending, 0);
    Click(2);
    EXPECT_EQ(state.SortDescending, 1);
    EXPECT_EQ(state.ViewQueue.Count(), 0u);
    // Busy while sorting, then cleared (not a forced arrow), once per click.
    EXPECT_EQ(window.Cursors,
              (std::vector<ProgramCursor>{ProgramCursor::Busy, ProgramCursor::Cleared,
                                          ProgramCursor::Busy, ProgramCursor::Cleared}));
    // The view is told of a change once per click, even with no rows to move.
    EXPECT_EQ(window.ViewChanges, 2);
}

TEST_F(SortByColumnTest, SelectedRowNumberStaysWhileItsEntryMoves) {
    FillView({Entry(301, 0, "c"), Entry(101, 0, "a"), Entry(201, 0, "b")});
    window.SelectRow(RowNumber(1));
    // Drops the recording of the selection made above, so that an entry found later could only
    // come from the sort.
    window.Selections.clear();
    Click(1);
    // The selection belongs to the row number: row 1 held c before the sort and holds a after it.
    EXPECT_EQ(window.Selected, RowNumber(1));
    EXPECT_TRUE(window.Selections.empty());
    EXPECT_EQ(state.ViewQueue.At(RowNumber(1)).Event.Trimmed(), "a");
}

// The comparison of a column and direction, chosen at run time.
bool Before(const LogEntry& a, const LogEntry& b, int column, bool descending) {
    // ColumnOrder takes column and direction as template arguments, which must be known when
    // compiling, so both are folded into one number to switch on: column 2 descending is 2 * 2 + 1
    // = 5. Column 3 descending gives 7 and is reached through the default, as would be any number
    // outside 2 to 6, so callers must pass 1 to 3.
    switch (column * 2 + (descending ? 1 : 0)) {
        case 2:
            return ColumnOrder<1, false>{}(a, b);
        case 3:
            return ColumnOrder<1, true>{}(a, b);
        case 4:
            return ColumnOrder<2, false>{}(a, b);
        case 5:
            return ColumnOrder<2, true>{}(a, b);
        case 6:
            return ColumnOrder<3, false>{}(a, b);
        default:
            return ColumnOrder<3, true>{}(a, b);
    }
}

TEST_F(SortByColumnTest, ColumnOrderIsTheKeyOrderOfEachColumn) {
    const LogEntry early = Entry(100, 5000, "b");
    const LogEntry late = Entry(200, 5000, "a");
    struct Case {
        int Column;
        bool Descending;
        bool EarlyFirst;
        bool LateFirst;
    };
    // The durations are equal, so column 2 is decided by Time: early first when ascending, late
    // first when descending. In column 3 "a" precedes "b", which puts late first when ascending
    // although its Time is greater.
    const std::vector<Case> cases = {
        {1, false, true, false}, {1, true, false, true},  {2, false, true, false},
        {2, true, false, true},  {3, false, false, true}, {3, true, true, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Before(early, late, c.Column, c.Descending), c.EarlyFirst) << c.Column;
        EXPECT_EQ(Before(late, early, c.Column, c.Descending), c.LateFirst) << c.Column;
        // Irreflexive in every column and direction.
        EXPECT_FALSE(Before(early, early, c.Column, c.Descending));
    }
}

// The order every sort must give, as the plain reference states it: std::stable_sort of
// the references by the column's keys.
std::vector<EntryRef> ReferenceSort(std::vector<EntryRef> refs, const EntryStore& store, int column,
                                    bool descending) {
    // Reads the entries through `store`, so the references must belong to it. The vector is a
    // copy, and only references move. Stability is what keeps rows with equal keys in their
    // previous order in both directions.
    std::stable_sort(refs.begin(), refs.end(), [&](EntryRef a, EntryRef b) {
        return Before(store.Read(a), store.Read(b), column, descending);
    });
    return refs;
}

// Event texts of a kind, drawn from `random`.
using TextMaker = std::function<std::string(std::mt19937&)>;
// Times of a kind: the time of entry i of n.
using TimeMaker = std::function<std::int64_t(std::mt19937&, std::size_t i, std::size_t n)>;

TEST_F(SortByColumnTest, EverySortAgreesWithAStableSortByTheColumnKeys) {
    // Gives 0 to n - 1; n must not be 0, as it is the divisor.
    const auto draw = [](std::mt19937& random, std::uint32_t n) {
        return static_cast<std::uint32_t>(random() % n);
    };
    // Bytes that decide: below the space, the space itself, case, above 127.
    const std::string alphabet = std::string("\x01 aBb\xE9\xFF", 7) + '\0';
    // Each maker stays within the 200 characters of an event text, so the differences it builds
    // are not lost by cutting.
    const std::vector<std::pair<const char*, TextMaker>> texts = {
        {"random bytes",
         [&](std::mt19937& random) {
             std::string text(draw(random, 60), ' ');
             for (char& c : text) {
                 c = static_cast<char>(draw(random, 256));
             }
             return text;
         }},
        {"all equal", [](std::mt19937&) { return std::string("LoadSuccess = VMM"); }},
        {"a long shared prefix",
         [&](std::mt19937& random) {
             // The replacement puts three characters in place of three, so the shared prefix stays
             // 178 long. Up to 22 drawn bytes follow, which makes 200 at most, and two such texts
             // can differ only in those last bytes.
             std::string text(178, 'x');
             text.replace(0, 3, "C:\\");
             for (std::uint32_t n = draw(random, 23); n > 0; --n) {
                 text += alphabet[draw(random, static_cast<std::uint32_t>(alphabet.size()))];
             }
             return text;
         }},
        {"few texts that differ in case, padding and length",
         [&](std::mt19937& random) {
             // The count drawn from below must match the 8 texts here. "Load" and "Load " have
             // equal keys, so Time has to decide between them.
             static const char* const few[] = {"Load", "Load ", "LOAD",     "Load\x01",
                                               "",     "Loa",   "\xE9vent", "Load  a"};
             return std::string(few[draw(random, 8)]);
         }},
        {"spaces inside and at the end",
         [&](std::mt19937& random) {
             // Lengths run from 0 to 200 and about three in four characters are spaces, so many
             // texts end in spaces that must not count.
             std::string text(draw(random, 201), ' ');
             for (char& c : text) {
                 c = draw(random, 4) == 0 ? 'a' : ' ';
             }
             return text;
         }},
    };
    const std::vector<std::pair<const char*, TimeMaker>> times = {
        {"random with ties",
         [&](std::mt19937& random, std::size_t, std::size_t) {
             return static_cast<std::int64_t>(draw(random, 50));
         }},
        {"in order with equal neighbours",
         [](std::mt19937&, std::size_t i, std::size_t) {
             // Three entries share each time, 0, 0, 0, 1, 1, 1 and so on, so the first three have
             // no time.
             return static_cast<std::int64_t>(i / 3);
         }},
        {"in reverse order with equal neighbours",
         [](std::mt19937&, std::size_t i, std::size_t n) {
             // For n = 5 this gives 2, 2, 1, 1, 0: falling, with pairs whose order a sort by Time
             // must keep.
             return static_cast<std::int64_t>((n - i) / 2);
         }},
        {"in strictly reverse order",
         [](std::mt19937&, std::size_t i, std::size_t n) {
             return static_cast<std::int64_t>(n - i);
         }},
        {"in order but a few",
         [&](std::mt19937& random, std::size_t i, std::size_t) {
             // About one entry in fifty gets a time from 0 to 99 and so usually falls out of the
             // rising order.
             return draw(random, 50) == 0 ? static_cast<std::int64_t>(draw(random, 100))
                                          : static_cast<std::int64_t>(i);
         }},
        {"all zero", [](std::mt19937&, std::size_t, std::size_t) { return std::int64_t{0}; }},
        {"negative and beyond a day",
         [](std::mt19937& random, std::size_t, std::size_t) {
             // One draw fills the upper 32 bits and the other the lower, so about half of the
             // values turn out negative. The widening has to come before the shift, or the upper
             // half could be lost.
             return static_cast<std::int64_t>(std::uint64_t{random()} << 32 | random());
         }},
    };
    // Each sort starts from the order the one before left.
    const std::vector<std::pair<int, bool>> sorts = {
        {1, false}, {3, false}, {2, false}, {3, true}, {1, true},
        {2, true},  {3, false}, {1, false}, {3, true}, {2, false},
    };
    // A fixed seed lets a failure come back when the same program is run again.
    std::mt19937 random(24);
    for (const auto& [textKind, text] : texts) {
        for (const auto& [timeKind, time] : times) {
            // Five kinds of text, seven of times and eight sizes, each with ten sorts, make 2800
            // comparisons.
            for (const std::size_t size : {0u, 1u, 2u, 23u, 24u, 25u, 300u, 3000u}) {
                state.LogQueue.Clear();
                std::vector<LogEntry> entries;
                // The signed 64-bit operand matters in both branches: subtracting in unsigned 32
                // bits would wrap instead of going below zero. The common branch gives -10 to 9,
                // the rare one -89999 to 90000.
                for (std::size_t i = 0; i < size; ++i) {
                    // Durations with ties, some beyond the narrow stored form.
                    const std::int64_t duration = draw(random, 8) == 0
                                                      ? std::int64_t{90000} - draw(random, 180000)
                                                      : std::int64_t{draw(random, 20)} - 10;
                    entries.push_back(Entry(time(random, i, size), duration, text(random)));
                }
                FillLog(entries);
                // The log is refilled first and the view pointed at its entries afterwards, since
                // the references appended next are those of the new entries.
                state.ViewQueue.ReferToEntriesOf(state.LogQueue);
                ASSERT_EQ(state.ViewQueue.AppendReferences(state.LogQueue.References()),
                          error::None);
                std::vector<EntryRef> expected = state.ViewQueue.References();
                for (const auto& [column, descending] : sorts) {
                    // Forces the direction whatever the sort before was: with LastSortColumn equal
                    // to the column and SortDescending 0 the click turns to descending, while 0
                    // matches none of columns 1 to 3 and so gives ascending.
                    state.LastSortColumn = static_cast<std::int16_t>(descending ? column : 0);
                    state.SortDescending = 0;
                    Click(static_cast<std::int16_t>(column));
                    // The expected order is carried on from its own previous result and not taken
                    // from the view again, so both sides go through the same chain of sorts.
                    expected =
                        ReferenceSort(expected, state.ViewQueue.Entries(), column, descending);
                    // Ends the test at the first difference, as each later sort would start from
                    // different rows and fail for that reason alone.
                    ASSERT_EQ(state.ViewQueue.References(), expected)
                        << textKind << ", times " << timeKind << ", " << size << " entries, column "
                        << column << (descending ? " descending" : " ascending");
                }
            }
        }
    }
}

}  // namespace
}  // namespace quorvane
