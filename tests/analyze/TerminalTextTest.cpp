// SPDX-License-Identifier: MIT

#include <gtest/gtest.h>

#include <string>

#include "analyze/TerminalText.h"

namespace quorvane::analyze {
namespace {

TEST(TerminalTextTest, TheLogsTextInTheTerminalsCharacterSet) {
    struct Case {
        const char* Codeset;
        std::string Log;
        std::string Shown;
    };
    // Tab, line ends, controls and the five bytes code page 1252 leaves undefined each become one
    // U+FFFD. The literals are split because a hex escape would swallow a following b, c or d.
    const Case cases[] = {
        {"UTF-8", "Caf\xE9 \x80 \x9F", "Caf\xC3\xA9 \xE2\x82\xAC \xC5\xB8"},
        {"UTF-8", "a\tb\rc\nd\x1B\x7F\x81\x8D\x8F\x90\x9D",
         "a\xEF\xBF\xBD"
         "b\xEF\xBF\xBD"
         "c"
         "\xEF\xBF\xBD"
         "d"
         "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"
         "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"
         "\xEF\xBF\xBD"},
        {"ISO-8859-1", "Caf\xE9 x", "Caf\xE9 x"},
        {"ISO-8859-1", "\x80", "EUR"},  // the nearest form where there is one
        {"ISO-8859-1", "\x1B", "?"},
    };
    for (const Case& c : cases) {
        const TerminalText text(c.Codeset);
        EXPECT_EQ(text.FromLog(c.Log), c.Shown) << c.Codeset << " " << c.Log;
    }
}

// Each byte that is not printable ASCII, at each place of a text long enough for the
// eight-byte steps and the bytes after them, makes the text one that is converted.
TEST(TerminalTextTest, OnlyPrintableAsciiShowsAsIs) {
    EXPECT_TRUE(TerminalText::ShowsAsIs(""));
    EXPECT_TRUE(TerminalText::ShowsAsIs(" ~ printable ASCII, 0 to 9 and A to Z ~ "));
    // 19 bytes are two steps of eight and three left over. The substring puts the wrong byte first
    // in lengths from 19 down to 1.
    const std::string plain(19, 'a');
    for (const char wrong : {'\x00', '\x09', '\x1F', '\x7F', '\x80', '\xA0', '\xFF'}) {
        for (std::size_t at = 0; at < plain.size(); ++at) {
            std::string text = plain;
            text[at] = wrong;
            EXPECT_FALSE(TerminalText::ShowsAsIs(text)) << int(wrong) << " at " << at;
            EXPECT_FALSE(TerminalText::ShowsAsIs(std::string_view(text).substr(at)))
                << int(wrong) << " first of " << plain.size() - at;
        }
    }
    for (const char edge : {' ', '~'}) {
        EXPECT_TRUE(TerminalText::ShowsAsIs(std::string(17, edge))) << edge;
    }
}

// C2 9B is well-formed but encodes a control, so it becomes one replacement, while broken
// sequences give one per byte.
TEST(TerminalTextTest, OutsideTextKeepsItsCharactersButNoControlsOrBrokenBytes) {
    EXPECT_EQ(SafeUtf8("plain/\xC3\xA9.txt"), "plain/\xC3\xA9.txt");
    EXPECT_EQ(SafeUtf8("a\x1B[1mb\xC2\x9B"), "a\xEF\xBF\xBD[1mb\xEF\xBF\xBD");
    EXPECT_EQ(SafeUtf8("\xFF\xC3"), "\xEF\xBF\xBD\xEF\xBF\xBD");
    EXPECT_EQ(SafeUtf8("\xE0\x80\xAF"), "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");  // overlong
}

}  // namespace
}  // namespace quorvane::analyze
