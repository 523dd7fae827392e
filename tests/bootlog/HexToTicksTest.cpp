// SPDX-License-Identifier: MIT

#include "bootlog/HexToTicks.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <string_view>

#include "support/LineRules.h"

namespace quorvane {
namespace {

struct HexCase {
    std::string_view Field;
    std::int32_t Expected;
};

TEST(HexToTicks, ReadsTheTickFieldByTheRules) {
    using namespace std::string_view_literals;
    const HexCase cases[] = {
        {"0000a2f1", 41713},  // lower case counts as upper case
        {"0000A2F1", 41713},
        {"1F      ", 31},  // trailing spaces are ignored
        {"0000 1F ", 0},   // a space before the last digit spoils it
        {" 000001F", 0},   // so does a leading one
        {"00-01234", 0},
        {"FFFFFFFF", -1},  // taken as a signed 32-bit number
        {"80000000", INT32_MIN},
        {"7FFFFFFF", INT32_MAX},
        {"        ", 0},  // all spaces
        {"0013F5D6", 1308118},
        {"00000000", 0},
        {"0000000G", 0},
        {"0000000g", 0},
        {"\0\0\0\0\0\0\0\x31"sv, 0},  // NUL is no digit
        {"0000001\xC6", 0},           // nor is a byte above 127
        {"123456789", 0x23456789},    // digits beyond 8 wrap modulo 2^32
        {"", 0},
    };
    for (const HexCase& c : cases) {
        EXPECT_EQ(HexToTicks(c.Field), c.Expected) << '"' << std::string(c.Field) << '"';
    }
}

// Eight-character fields are read as one word: every byte value at every place, and
// random fields of digits, letters and others, give what digit by digit gives.
TEST(HexToTicks, AWholeFieldAtOnceGivesWhatDigitByDigitGives) {
    std::string field = "0A1b2C3d";
    for (std::size_t at = 0; at < field.size(); ++at) {
        for (int c = 0; c < 256; ++c) {
            std::string changed = field;
            changed[at] = static_cast<char>(c);
            ASSERT_EQ(HexToTicks(changed), test::TicksByTheRules(changed)) << at << ' ' << c;
        }
    }
    std::mt19937 random(2024);
    const std::string_view alphabet = "0123456789abcdefABCDEFgG@`/:\x7F\x80\xC6 ";
    std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
    for (int round = 0; round < 200'000; ++round) {
        for (char& c : field) {
            c = alphabet[round % 3 == 0 ? pick(random) : pick(random) % 22];
        }
        ASSERT_EQ(HexToTicks(field), test::TicksByTheRules(field)) << field;
    }
}

// Fields of every length up to three groups of eight, with and without trailing spaces,
// give what digit by digit gives: the short first group and the groups after it.
TEST(HexToTicks, FieldsOfAnyLengthGiveWhatDigitByDigitGives) {
    std::mt19937 random(2027);
    const std::string_view alphabet = "0123456789abcdefABCDEF g\x80";
    std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
    for (std::size_t length = 0; length <= 24; ++length) {
        for (int round = 0; round < 2'000; ++round) {
            std::string field(length, '0');
            for (char& c : field) {
                // Mostly digits, so that whole fields of them are common.
                c = alphabet[round % 4 == 0 ? pick(random) : pick(random) % 22];
            }
            if (round % 3 == 0) {
                field += std::string(static_cast<std::size_t>(round % 10), ' ');
            }
            ASSERT_EQ(HexToTicks(field), test::TicksByTheRules(field)) << '"' << field << '"';
        }
    }
    EXPECT_EQ(HexToTicks("0000000123456789ABCDEF01"), static_cast<std::int32_t>(0xABCDEF01));
    EXPECT_EQ(HexToTicks("G00000000123456789"), 0);  // a bad digit in the first group
    EXPECT_EQ(HexToTicks("1234567890ABCDEF  "), static_cast<std::int32_t>(0x90ABCDEF));
}

}  // namespace
}  // namespace quorvane
