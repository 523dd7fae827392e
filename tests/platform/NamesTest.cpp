// SPDX-License-Identifier: MIT

#include <gtest/gtest.h>

#include <string>

#include "platform/FileSystem.h"

namespace quorvane::platform {
namespace {

TEST(MatchesWildcard, FollowsTheFileNameRulesOfTheLogsHomeSystem) {
    struct Case {
        const char* Pattern;
        std::string Name;
        bool Matches;
    };
    const Case cases[] = {
        {"bootlog.txt", "BOOTLOG.TXT", true},  // case of A to Z ignored
        {"bootlog.txt", "bootlog.tx", false},
        {"*.txt", "bootlog.txt", true},
        {"*.txt", "bootlog.txt.bak", false},
        {"boot*.t?t", "BootLog.Txt", true},
        {"?", "a", true},
        {"?", "ab", false},
        {"?", "", false},
        {"*", "", true},
        {"", "", true},
        {"", "a", false},
        {"a*b*c", "aXXbYYc", true},
        {"a*b*c", "aXXbYYcd", false},
        {"*ab", "aaab", true},  // the star has to give back characters
        {"*a*a", "bab", false},
        {"*", "*name", true},  // a star in the name is not matched literally
        {"a?c", "a*c", true},
        {"*.*", "bootlog", true},  // ".*" also takes a name without extension
        {"bootlog.*", "BOOTLOG", true},
        {"bootlog.*", "bootlog.txt", true},
        {"*.*", "a.b.c", true},
        {"*.txt", "bootlog", false},
        {"\xe9*", "\xc9t\xe9", false},  // accented letters are not folded
        {"\xe9*", "\xe9t\xe9", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MatchesWildcard(c.Pattern, c.Name), c.Matches)
            << "pattern " << c.Pattern << " name " << c.Name;
    }
}

TEST(EqualIgnoringAsciiCase, FoldsOnlyTheLettersAToZ) {
    EXPECT_TRUE(EqualIgnoringAsciiCase("BootLog.TXT", "bootlog.txt"));
    EXPECT_TRUE(EqualIgnoringAsciiCase("", ""));
    EXPECT_FALSE(EqualIgnoringAsciiCase("bootlog.txt", "bootlog.txt "));
    EXPECT_FALSE(EqualIgnoringAsciiCase("caf\xe9", "CAF\xc9"));
    EXPECT_FALSE(EqualIgnoringAsciiCase("[", "{"));  // 0x5B and 0x7B differ by 32 too
    EXPECT_FALSE(EqualIgnoringAsciiCase("@", "`"));
}

}  // namespace
}  // namespace quorvane::platform
