// SPDX-License-Identifier: MIT

// The alignment compare uses: a longest common subsequence for every input, checked
// against the plain dynamic program on random pairs of a few thousand lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "analyze/Alignment.h"
#include "support/AlignmentCheck.h"

namespace quorvane::analyze {
namespace {

// Checks Align on hand-made and random pairs of line lists, with ExpectLongestCommon judging each
// result against the same two lists. Pairs makes the random input: Drawn builds a list, and Edited
// and Moved derive a related one from it. Views only borrows the strings, so the lists must
// outlive the views handed to Align.
std::vector<std::string_view> Views(const std::vector<std::string>& texts) {
    return {texts.begin(), texts.end()};
}

void ExpectLongestCommon(const std::vector<std::string>& a, const std::vector<std::string>& b,
                         const Alignment& alignment) {
    EXPECT_EQ(test::AlignmentFault(a, b, alignment), "");
}

// All draws come from one seeded generator, so a run can be repeated, but adding, removing or
// reordering a call changes every list drawn after it.
class Pairs {
  public:
    explicit Pairs(unsigned seed) : random_(seed) {}

    std::size_t Below(std::size_t n) {
        // Both bounds are inclusive, hence n - 1. n must be at least 1, as 0 would wrap round to
        // the largest std::size_t.
        return std::uniform_int_distribution<std::size_t>(0, n - 1)(random_);
    }

    // `count` lines drawn from `kinds` texts.
    std::vector<std::string> Drawn(std::size_t count, std::size_t kinds) {
        std::vector<std::string> lines;
        for (std::size_t i = 0; i < count; ++i) {
            // Few kinds make many equal lines, and so many possible matches for each line; many
            // kinds make matches rare.
            lines.push_back("step " + std::to_string(Below(kinds)));
        }
        return lines;
    }

    // `lines` with `edits` lines removed, inserted (from `kinds` texts) or replaced.
    std::vector<std::string> Edited(std::vector<std::string> lines, std::size_t edits,
                                    std::size_t kinds) {
        for (std::size_t e = 0; e < edits; ++e) {
            // The position may be one past the last line, which lets an insertion append and keeps
            // the draw valid for an empty list. Removal and replacement do nothing there, so fewer
            // than `edits` lines may change.
            const std::size_t at = Below(lines.size() + 1);
            const std::string text = "step " + std::to_string(Below(kinds));
            switch (Below(3)) {
                case 0:
                    if (at < lines.size()) {
                        lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(at));
                    }
                    break;
                case 1:
                    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), text);
                    break;
                default:
                    if (at < lines.size()) {
                        lines[at] = text;
                    }
                    break;
            }
        }
        return lines;
    }

    // `lines` with blocks of them moved elsewhere.
    std::vector<std::string> Moved(std::vector<std::string> lines, std::size_t moves) {
        // A move keeps the number of lines, so the size condition is settled by the list passed
        // in: one of two lines or fewer comes back unchanged.
        for (std::size_t move = 0; move < moves && lines.size() > 2; ++move) {
            const std::size_t first = Below(lines.size());
            // Keeps the block between 1 and 800 lines and inside the list: with 10 lines and first
            // at 7, Below(3) gives a length of 1 to 3.
            const std::size_t length = 1 + Below(std::min<std::size_t>(lines.size() - first, 800));
            // Copied out before the erase, which would leave iterators into the block invalid.
            std::vector<std::string> block(
                lines.begin() + static_cast<std::ptrdiff_t>(first),
                lines.begin() + static_cast<std::ptrdiff_t>(first + length));
            lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(first),
                        lines.begin() + static_cast<std::ptrdiff_t>(first + length));
            // Drawn from the shortened list, so the end is a valid target even when the block was
            // the whole list. The block may also land where it came from.
            const std::size_t to = Below(lines.size() + 1);
            lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(to), block.begin(),
                         block.end());
        }
        return lines;
    }

  private:
    std::mt19937 random_;
};

// All 3000 lines differ, and any line of the first half stands in the opposite order to any line
// of the second half on the other side. A common subsequence can therefore hold lines of one half
// only, which leaves exactly 1500 unmatched on each side.
TEST(AlignmentTest, TwoHalvesSwappedMatchOneHalf) {
    std::vector<std::string> a;
    for (int i = 0; i < 3000; ++i) {
        a.push_back("line " + std::to_string(i));
    }
    std::vector<std::string> b(a.begin() + 1500, a.end());
    b.insert(b.end(), a.begin(), a.begin() + 1500);
    const Alignment alignment = Align(Views(a), Views(b));
    EXPECT_EQ(alignment.OnlyOld.size(), 1500u);
    EXPECT_EQ(alignment.OnlyNew.size(), 1500u);
    ExpectLongestCommon(a, b, alignment);
}

// Pairs of every shape the search meets: few and many differences, few and many
// distinct texts, one side much longer than the other, blocks moved.
TEST(AlignmentTest, RandomPairsAreLongestCommonSubsequences) {
    Pairs pairs(20270101);
    struct Shape {
        const char* Name;
        std::size_t Kinds;
        std::size_t Edits;  // 0: the two sides drawn apart
        std::size_t Moves;
    };
    const std::vector<Shape> shapes = {
        {"apart, two texts", 2, 0, 0},     {"apart, five texts", 5, 0, 0},
        {"apart, 100 texts", 100, 0, 0},   {"apart, 5000 texts", 5000, 0, 0},
        {"a few edits", 50, 12, 0},        {"many edits", 50, 900, 0},
        {"edits of two texts", 2, 300, 0}, {"blocks moved", 3000, 0, 6},
        {"moved and edited", 20, 200, 4},
    };
    for (const Shape& shape : shapes) {
        for (int round = 0; round < 4; ++round) {
            const std::size_t oldLength = 1 + pairs.Below(4000);
            const std::vector<std::string> a = pairs.Drawn(oldLength, shape.Kinds);
            std::vector<std::string> b;
            // Both counts have to be zero: the "blocks moved" shape has no edits either, but its
            // new side must still be derived from the old one.
            if (shape.Edits == 0 && shape.Moves == 0) {
                // Now and then much shorter or much longer than the old side.
                const std::size_t newLength =
                    round == 1 ? 1 + pairs.Below(100) : 1 + pairs.Below(round == 2 ? 8000 : 4000);
                b = pairs.Drawn(newLength, shape.Kinds);
            } else {
                // Edits come first, so the moved blocks can carry edited lines with them.
                b = pairs.Moved(pairs.Edited(a, shape.Edits, shape.Kinds), shape.Moves);
            }
            SCOPED_TRACE(std::string(shape.Name) + ", " + std::to_string(a.size()) + " against " +
                         std::to_string(b.size()) + " lines");
            const Alignment forth = Align(Views(a), Views(b));
            ExpectLongestCommon(a, b, forth);
            // The longest length is the same with the sides exchanged, though the lines chosen may
            // differ, so the reverse result is checked by itself and not compared with the first.
            const Alignment back = Align(Views(b), Views(a));
            ExpectLongestCommon(b, a, back);
        }
    }
}

// Large enough that the two halves of the first splits are worked out on two threads.
TEST(AlignmentTest, LargePairsApartAreLongestCommonSubsequences) {
    Pairs pairs(1995);
    for (const std::size_t kinds : std::initializer_list<std::size_t>{2, 40}) {
        const std::vector<std::string> a = pairs.Drawn(16000, kinds);
        const std::vector<std::string> b = pairs.Drawn(15000, kinds);
        ExpectLongestCommon(a, b, Align(Views(a), Views(b)));
    }
}

TEST(AlignmentTest, EmptyAndEqualSides) {
    const std::vector<std::string> some = {"a", "b", "a"};
    const std::vector<std::string> none;
    // The first element names its pair type so that the braced ones after it can convert to it.
    // Together they cover either side empty, both empty, and equal sides with a repeated line.
    for (const auto& [a, b] : {std::pair{some, none}, {none, some}, {none, none}, {some, some}}) {
        ExpectLongestCommon(a, b, Align(Views(a), Views(b)));
    }
}

TEST(AlignmentTest, ProgressRisesToTheEnd) {
    Pairs pairs(7);
    const std::vector<std::string> a = pairs.Drawn(20000, 4);
    const std::vector<std::string> b = pairs.Drawn(20000, 4);
    std::vector<double> shares;
    // The callback appends to shares without a lock, so this test relies on reports arriving one
    // at a time.
    const Alignment alignment =
        Align(Views(a), Views(b), [&shares](double share) { shares.push_back(share); });
    // An assertion that ends the test, because front, back and the index size() - 2 below need
    // that many entries.
    ASSERT_GE(shares.size(), 3u);  // 20,000 by 20,000 lines is far more than one report
    EXPECT_TRUE(std::is_sorted(shares.begin(), shares.end()));
    EXPECT_GT(shares.front(), 0.0);
    // With the order checked above, this means that 1.0 is reported once, as the last share, and
    // not before the work is over.
    EXPECT_LT(shares[shares.size() - 2], 1.0);
    EXPECT_EQ(shares.back(), 1.0);
    // Each old line must be either matched or left over, so the two counts add up to 20,000.
    EXPECT_EQ(alignment.Matched.size() + alignment.OnlyOld.size(), a.size());
}

}  // namespace
}  // namespace quorvane::analyze
