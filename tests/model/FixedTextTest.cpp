// SPDX-License-Identifier: MIT

#include "model/FixedText.h"

#include <gtest/gtest.h>

#include <string>

namespace quorvane {
namespace {

TEST(FixedText, PadsCutsAndTrims) {
    const FixedText<5> shortValue("ab");
    EXPECT_EQ(shortValue.View(), "ab   ");
    EXPECT_EQ(shortValue.Trimmed(), "ab");

    const FixedText<5> longValue("abcdefg");
    EXPECT_EQ(longValue.View(), "abcde");

    // Only spaces are trailing: a tab or NUL at the end stays.
    const FixedText<5> tabbed(std::string_view("a\t\0", 3));
    EXPECT_EQ(tabbed.Trimmed(), std::string_view("a\t\0", 3));

    EXPECT_TRUE(FixedText<3>().IsBlank());
    EXPECT_EQ(FixedText<4>(" x").Trimmed(), " x");  // leading spaces stay
}

TEST(FixedText, TrimsTrailingSpacesWhereverTheTextEnds) {
    // Texts of many lengths, each with its last other byte at every position, against a
    // plain loop.
    for (const std::size_t length : {0u, 7u, 8u, 15u, 16u, 63u, 64u, 65u, 128u, 200u, 1024u}) {
        for (std::size_t last = 0; last <= length; ++last) {
            std::string text(length, ' ');
            for (std::size_t i = 0; i < last; ++i) {
                text[i] = i % 3 == 0 ? ' ' : static_cast<char>(0x20 + 0x80 * (i % 2) + 1);
            }
            if (last > 0) {
                text[last - 1] = '\xA0';  // a byte that is a space only in bit 7's absence
            }
            std::size_t expected = text.size();
            while (expected > 0 && text[expected - 1] == ' ') {
                --expected;
            }
            ASSERT_EQ(TrimTrailingSpaces(text).size(), expected) << length << " " << last;
        }
    }
}

TEST(FixedText, UpperCasesOnlyAsciiLetters) {
    EXPECT_EQ(UpperAscii("LoadFailed \xe9\xe0 z{"), "LOADFAILED \xe9\xe0 Z{");
    EXPECT_EQ(LowerAscii("C:\\BOOTLOG.TXT \xc9"), "c:\\bootlog.txt \xc9");
}

}  // namespace
}  // namespace quorvane
