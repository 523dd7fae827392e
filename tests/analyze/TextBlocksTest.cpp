// SPDX-License-Identifier: MIT

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <utility>

#include "analyze/TextBlocks.h"

namespace quorvane::analyze {
namespace {

// Pieces written through SpaceFor and Append, of sizes that do not divide a block, come
// out whole and in order across several blocks.
TEST(TextBlocksTest, PiecesComeOutInOrderAcrossBlocks) {
    TextBlocks blocks;
    std::string expected;
    for (int i = 0; expected.size() < 3 * TextBlocks::BlockBytes; ++i) {
        const std::string piece =
            std::to_string(i) + std::string(static_cast<std::size_t>(i % 97), 'x') + '\n';
        if (i % 2 == 0) {
            std::memcpy(blocks.SpaceFor(piece.size()), piece.data(), piece.size());
            blocks.Advance(piece.size());
        } else {
            blocks.Append(piece);
        }
        expected += piece;
    }
    // One piece longer than one SpaceFor may ask for, and one longer than a block.
    const std::string longer(TextBlocks::MostSpace * 3 + 5, 'L');
    const std::string huge(TextBlocks::BlockBytes + 11, 'H');
    blocks.Append(longer);
    blocks.Append(huge);
    expected += longer + huge;

    std::ostringstream out;
    blocks.WriteTo(out);
    EXPECT_TRUE(out.str() == expected);  // not printed: megabytes
    EXPECT_EQ(out.str().size(), expected.size());
}

// Texts appended by taking over their blocks follow one another, whether either is
// empty or fills several blocks, and the text added after them comes last.
TEST(TextBlocksTest, TextsTakenOverFollowInOrder) {
    const std::string large(TextBlocks::BlockBytes + 7, 'B');
    TextBlocks first;
    first.Append("first\n");
    TextBlocks none;
    TextBlocks second;
    second.Append(large);
    first.Append(std::move(none));
    first.Append(std::move(second));
    first.Append("after\n");

    std::ostringstream out;
    first.WriteTo(out);
    EXPECT_TRUE(out.str() == "first\n" + large + "after\n");
    std::ostringstream left;
    second.WriteTo(left);  // NOLINT(bugprone-use-after-move): left empty, as documented
    EXPECT_EQ(left.str(), "");
}

TEST(TextBlocksTest, NothingWrittenIsNoText) {
    const TextBlocks blocks;
    std::ostringstream out;
    blocks.WriteTo(out);
    EXPECT_EQ(out.str(), "");
}

}  // namespace
}  // namespace quorvane::analyze
