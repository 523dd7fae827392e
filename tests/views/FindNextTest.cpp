// SPDX-License-Identifier: MIT

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "model/FixedText.h"
#include "support/ContainsText.h"
#include "support/ViewsFixture.h"
#include "views/FindNext.h"
#include "views/SortByColumn.h"

namespace quorvane {
namespace {

using test::Entry;

class FindNextTest : public test::ViewsTest {
  protected:
    // Ten rows; "needle" only in rows 3 and 8.
    void FillTen() {
        std::vector<LogEntry> rows;
        for (int row = 1; row <= 10; ++row) {
            rows.push_back(
                Entry(row * 100 + 1, 0, row == 3 || row == 8 ? "Load needle here" : "Load other"));
        }
        FillView(rows);
    }
    void Search(std::string_view text, char direction, std::int32_t matchCase = 0) {
        program.FindText.Assign(text);
        program.FindDirection.Assign(std::string_view(&direction, 1));
        program.MatchCase = matchCase;
        FindNext(ctx);
    }
};

TEST_F(FindNextTest, TenRowsDownThenUpWithoutWrapping) {
    FillTen();
    window.SelectRow(RowNumber(5));
    struct Step {
        char Direction;
        std::int64_t Selected;  // after the step
        int Beeps;              // in total
        std::int64_t SearchRow;
    };
    const std::vector<Step> steps = {
        {'D', 8, 0, 8}, {'D', 8, 1, 0},  // nothing below row 8: beep, selection stays
        {'U', 3, 1, 3}, {'U', 3, 2, 0},  // nothing above row 3
        {'D', 8, 2, 8},                  // the selection is where the search starts again
    };
    for (const Step& step : steps) {
        Search("needle", step.Direction);
        EXPECT_EQ(window.Selected, RowNumber(step.Selected));
        EXPECT_EQ(window.Beeps, step.Beeps);
        EXPECT_EQ(state.SearchRow, RowNumber(step.SearchRow));
    }
}

TEST_F(FindNextTest, ImmediateBeepAtEitherEnd) {
    FillTen();
    // Row 1 up and row 10 down: nothing is examined, though row 1 and row 10 match.
    window.SelectRow(RowNumber(1));
    Search("Load", 'U');
    EXPECT_EQ(window.Beeps, 1);
    EXPECT_EQ(window.Selected, RowNumber(1));
    EXPECT_EQ(state.SearchRow, RowNumber(0));

    window.SelectRow(RowNumber(10));
    Search("Load", 'D');
    EXPECT_EQ(window.Beeps, 2);
    EXPECT_EQ(window.Selected, RowNumber(10));
    EXPECT_EQ(state.SearchRow, RowNumber(0));
    // Any direction other than "D" searches upwards.
    Search("Load", 'd');
    EXPECT_EQ(window.Selected, RowNumber(9));
}

TEST_F(FindNextTest, EmptyListBeepsInBothDirections) {
    for (const char direction : {'D', 'U'}) {
        state.SearchRow = RowNumber(4);
        Search("x", direction);
        EXPECT_EQ(state.SearchRow, RowNumber(0));
    }
    EXPECT_EQ(window.Beeps, 2);
    EXPECT_TRUE(window.Selections.empty());
}

TEST_F(FindNextTest, KeptSearchRowWhenNothingIsSelected) {
    FillTen();
    // Nothing selected, SearchRow 0: down starts at the top, up at the bottom.
    Search("needle", 'D');
    EXPECT_EQ(window.Selected, RowNumber(3));
    window.Selected = RowNumber();  // the list lost its selection
    Search("needle", 'D');
    EXPECT_EQ(window.Selected, RowNumber(8));  // went on from the kept row 3

    window.Selected = RowNumber();
    state.SearchRow = RowNumber();
    Search("needle", 'U');
    EXPECT_EQ(window.Selected, RowNumber(8));

    // A kept row beyond the end of a list that shrank: up starts at the last row, down
    // ends at once.
    window.Selected = RowNumber();
    state.SearchRow = RowNumber(25);
    Search("Load", 'U');
    EXPECT_EQ(window.Selected, RowNumber(10));
    window.Selected = RowNumber();
    state.SearchRow = RowNumber(25);
    const int beeps = window.Beeps;
    Search("Load", 'D');
    EXPECT_EQ(window.Beeps, beeps + 1);
    EXPECT_EQ(state.SearchRow, RowNumber(0));
}

TEST_F(FindNextTest, EmptyNeedleMatchesNothingAndRunsToTheEnd) {
    FillTen();
    window.SelectRow(RowNumber(5));
    for (const char direction : {'D', 'U'}) {
        Search("   ", direction);  // spaces only: empty once trimmed
        EXPECT_EQ(window.Selected, RowNumber(5));
        EXPECT_EQ(state.SearchRow, RowNumber(0));
    }
    EXPECT_EQ(window.Beeps, 2);
    // The search went through every row in its direction: the last one read was row 1.
    EXPECT_EQ(state.ViewQueue.Current(), RowNumber(1));
}

TEST_F(FindNextTest, CaseLeadingSpacesAndBytesAbove127) {
    FillView({
        Entry(101, 0, "InitLoadFailed = x.vxd"),
        Entry(201, 0, " load me"),
        Entry(301, 0, "Caf\xC9 and caf\xE9"),
        Entry(401, 0, "ends with space then tail"),
    });
    struct Case {
        std::string Needle;
        std::int32_t MatchCase;
        std::int64_t Found;  // first row found downwards from the top, 0 for none
    };
    const std::vector<Case> cases = {
        {"load", 0, 1},        {"load", 1, 2},
        {"LOADFAILED", 0, 1},  {"LOADFAILED", 1, 0},
        {" load", 0, 2},  // the leading space counts
        {" load", 1, 2},       {" loadf", 0, 0},
        {"caf\xC9", 0, 3},  // C9 is no a-z letter: it stays, and "CAF" matches "Caf"
        {"caf\xE9", 0, 3},     {"caf\xC9", 1, 0},  // "caf" with C9 is in neither spelling
        {"CAF\xE9", 1, 0},     {"\xE9", 1, 3},
        {"tail     ", 1, 4},  // trailing spaces of the search text do not count
        {"tail      x", 1, 0}, {std::string(20, 'x'), 0, 0},
    };
    for (const Case& c : cases) {
        window.Selected = RowNumber();
        state.SearchRow = RowNumber();
        Search(c.Needle, 'D', c.MatchCase);
        EXPECT_EQ(window.Selected, RowNumber(c.Found)) << '"' << c.Needle << "\" " << c.MatchCase;
    }
}

TEST_F(FindNextTest, SearchFollowsTheSortedOrder) {
    FillView(
        {Entry(301, 0, "b hit"), Entry(101, 0, "c"), Entry(201, 0, "a hit"), Entry(401, 0, "d")});
    window.SelectRow(RowNumber(1));
    state.ClickedColumn = 3;
    SortByColumn(ctx);  // a hit, b hit, c, d; row 1 stays selected
    Search("hit", 'D');
    EXPECT_EQ(window.Selected, RowNumber(2));
    EXPECT_EQ(state.ViewQueue.At(RowNumber(2)).Event.Trimmed(), "b hit");
}

// Stored texts end without padding; the bytes after one are the next entry's (its length
// byte 76 is an "L"). A needle cut at the end of a text is not found there, one that
// ends the text is.
TEST_F(FindNextTest, NeedleAtTheEndOfAStoredTextWithoutItsPadding) {
    std::vector<LogEntry> rows;
    for (std::size_t length = 0; length <= 40; ++length) {
        rows.push_back(Entry(1, 0, std::string(length, '.') + "needl"));
        rows.push_back(Entry(2, 0, std::string(76, 'x')));
    }
    rows.push_back(Entry(3, 0, std::string(33, '.') + "NeedL"));
    FillView(rows);
    Search("needl", 'D');
    EXPECT_EQ(window.Selected, RowNumber(1));
    window.SelectRow(RowNumber());
    state.SearchRow = RowNumber();
    Search("needlx", 'D');  // not found across the end of a text, nor in the padding
    EXPECT_EQ(state.SearchRow, RowNumber());
    Search("NeedL", 'D', 1);
    EXPECT_EQ(window.Selected, RowNumber(83));
}

TEST(ContainsText, PlainSearchWithOptionalFolding) {
    struct Case {
        std::string Haystack;
        std::string Needle;
        LetterCase Letters;
        bool Expected;
    };
    constexpr LetterCase Folded = LetterCase::Folded;
    constexpr LetterCase Matched = LetterCase::Matched;
    const std::vector<Case> cases = {
        {"abc", "", Folded, false},
        {"abc", "", Matched, false},
        {"", "a", Folded, false},
        {"abc", "ABC", Folded, true},
        {"abc", "ABC", Matched, false},
        {"xAbCx", "aBc", Folded, true},
        {"ab", "abc", Folded, false},
        {"a\xE9z", "A\xE9Z", Folded, true},
        {"a\xC9z", "A\xE9Z", Folded, false},
        {"[]", "{}", Folded, false},  // brackets are not letters
        {"@`", "@`", Folded, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ContainsText(c.Haystack, c.Needle, c.Letters), c.Expected)
            << '"' << c.Haystack << "\" \"" << c.Needle << '"';
    }
}

// Every starting offset of a 200-byte text, every needle length, both cases, against a
// plain reference: fold both texts (a to z only) and look with std::string::find.
TEST(ContainsText, AgreesWithAPlainSearchAtEveryOffset) {
    std::mt19937 random(7);
    // Few distinct bytes, so that partial matches (first and last byte right, one in the
    // middle wrong) are common; letters in both cases and bytes differing only in bit 5.
    const std::string alphabet = "aAbB@`[{\xC9\xE9 ";
    const auto pick = [&] { return alphabet[random() % alphabet.size()]; };
    int matches = 0;
    for (int round = 0; round < 3000; ++round) {
        std::string haystack(EventField::Length, ' ');
        for (char& c : haystack) {
            c = pick();
        }
        const std::size_t length = 1 + random() % 20;
        std::string needle;
        if (round % 2 == 0) {
            // Taken from the text at some offset, then perhaps changed in one byte.
            const std::size_t at = random() % (haystack.size() - length + 1);
            needle = haystack.substr(at, length);
            if (round % 4 == 0) {
                needle[random() % length] = pick();
            }
        } else {
            for (std::size_t i = 0; i < length; ++i) {
                needle += pick();
            }
        }
        for (const bool matchCase : {false, true}) {
            const bool expected =
                matchCase ? haystack.find(needle) != std::string::npos
                          : UpperAscii(haystack).find(UpperAscii(needle)) != std::string::npos;
            matches += expected ? 1 : 0;
            ASSERT_EQ(ContainsText(haystack, needle,
                                   matchCase ? LetterCase::Matched : LetterCase::Folded),
                      expected)
                << "round " << round << " needle \"" << needle << "\" matchCase " << matchCase;
        }
    }
    EXPECT_GT(matches, 1000);  // both outcomes were tried often
    EXPECT_LT(matches, 5000);
}

TEST(ContainsText, MatchesAtTheVeryStartAndEndOfAnEvent) {
    for (std::size_t length = 1; length <= 20; ++length) {
        for (std::size_t at = 0; at + length <= EventField::Length; ++at) {
            std::string haystack(EventField::Length, '.');
            haystack.replace(at, length, std::string(length, 'q'));
            ASSERT_TRUE(ContainsText(haystack, std::string(length, 'Q'), LetterCase::Folded)) << at;
            ASSERT_FALSE(ContainsText(haystack, std::string(length + 1, 'q'), LetterCase::Matched))
                << at;
        }
    }
}

}  // namespace
}  // namespace quorvane
