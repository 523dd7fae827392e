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

TEST(TerminalTextTest, OutsideTextKeepsItsCharactersButNoControlsOrBrokenBytes) {
    EXPECT_EQ(SafeUtf8("plain/\xC3\xA9.txt"), "plain/\xC3\xA9.txt");
    EXPECT_EQ(SafeUtf8("a\x1B[1mb\xC2\x9B"), "a\xEF\xBF\xBD[1mb\xEF\xBF\xBD");
    EXPECT_EQ(SafeUtf8("\xFF\xC3"), "\xEF\xBF\xBD\xEF\xBF\xBD");
    EXPECT_EQ(SafeUtf8("\xE0\x80\xAF"), "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");  // overlong
}

}  // namespace
}  // namespace quorvane::analyze
