// SPDX-License-Identifier: MIT

#include <gtest/gtest.h>

#include "model/Cp1252.h"

namespace quorvane {
namespace {

TEST(Cp1252, ConvertsToAndFromUtf8) {
    const struct {
        std::string_view Cp1252;
        std::string_view Utf8;
    } cases[] = {
        {"C:\\BOOTLOG.TXT", "C:\\BOOTLOG.TXT"},
        {"\xDCn\xEF"
         "code",
         "\xC3\x9Cn\xC3\xAF"
         "code"},                                // Latin-1 range
        {"\x80 \x9F", "\xE2\x82\xAC \xC5\xB8"},  // euro sign, Y with diaeresis
        {"\x81", "\xC2\x81"},                    // undefined byte: C1 control
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Cp1252ToUtf8(c.Cp1252), c.Utf8);
        EXPECT_EQ(Utf8ToCp1252(c.Utf8), c.Cp1252);
    }
}

TEST(Cp1252, ReplacesWhatItCannotHold) {
    // The literal is split because a hex escape takes in every hex digit after it: \xAD followed
    // directly by b would be read as one escape.
    EXPECT_EQ(Utf8ToCp1252("a\xE4\xB8\xAD"
                           "b"),
              "a?b");  // a CJK character
    EXPECT_EQ(Utf8ToCp1252("a\xF0\x9F\x98\x80"
                           "b"),
              "a?b");  // outside the BMP
    EXPECT_EQ(Utf8ToCp1252("a\xC3"
                           "b",
                           '_'),
              "a_b");  // cut sequence
    EXPECT_FALSE(UnicodeToCp1252(0x4E2D).has_value());
    EXPECT_EQ(UnicodeToCp1252(0x20AC), 0x80);
    EXPECT_EQ(Cp1252ToUnicode(0x99), U'\u2122');
}

}  // namespace
}  // namespace quorvane
