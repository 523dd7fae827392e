// SPDX-License-Identifier: MIT

#include "model/Simd.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "support/GuardedBytes.h"

namespace quorvane {
namespace {

using namespace std::string_view_literals;

using simd::BlockBytes;
using simd::ScanOverRead;

// The lengths near the block size and its multiples, where the vector loops change
// from one load to the next and the last load begins at the data's last byte.
std::vector<std::size_t> LengthsNearBlocks() {
    std::vector<std::size_t> lengths;
    for (std::size_t n = 0; n <= 4 * BlockBytes + 2; ++n) {
        lengths.push_back(n);
    }
    for (const std::size_t n : {63u, 64u, 65u, 127u, 128u, 129u, 200u, 1024u}) {
        lengths.push_back(n);
    }
    return lengths;
}

// The line scan of files/LineFile.h: CR, Ctrl-Z, TAB and LF.
std::size_t FindSpecial(const char* p, std::size_t n) {
    return simd::FindAnyOf<'\r', '\x1a', '\t', '\n'>(p, n);
}
std::size_t FindSpecialScalar(const char* p, std::size_t n) {
    return simd::FindAnyOfScalar<'\r', '\x1a', '\t', '\n'>(p, n);
}

// "fail" with the letters a to z folded, as the failure filter has it; a pattern of one
// byte and one of a whole block, the shortest and longest the scan takes.
constexpr simd::FixedPattern<4> Fail = {{0x20, 0x20, 0x20, 0x20}, {'f', 'a', 'i', 'l'}};
constexpr simd::FixedPattern<1> OneByte = {{0}, {'\r'}};
constexpr simd::FixedPattern<16> WholeBlock = {
    {0x20, 0x20, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x20, 0x20},
    {'a', 'b', '1', '2', '3', '4', '5', '6', '7', '8', '9', '0', '1', '2', 'y', 'z'}};

// The text followed by the bytes a scan may read past it, all of them `after`.
std::string WithOverRead(std::string_view text, char after = '\0') {
    std::string padded(text);
    padded.append(ScanOverRead, after);
    return padded;
}

// --- Each scan by a table of cases ----------------------------------------------------

TEST(Simd, FindAnyOfFindsTheFirstOfItsBytes) {
    struct Case {
        std::string_view Text;
        std::size_t Expected;
    };
    const Case cases[] = {
        {"", 0},
        {"plain text", 10},
        {"\r", 0},
        {"ab\r\n", 2},
        {"tab\there", 3},
        {"end\x1a", 3},
        {"line feed\n", 9},
        {"fifteen bytes..\r", 15},
        {"sixteen bytes...\r", 16},
        {"seventeen bytes..\t", 17},
        {"thirty-one bytes, then the end.\n", 31},
        {"thirty-two bytes, then the end..\n", 32},
        {"a long line of text with no end of line in it at all, not one byte", 66},
        {"\x0b\x0c\x0e\x19\x1b\x09", 5},  // the bytes beside those sought are none of them
    };
    for (const Case& c : cases) {
        // The bytes past the text are all CR: they decide nothing.
        const std::string padded = WithOverRead(c.Text, '\r');
        EXPECT_EQ(FindSpecial(padded.data(), c.Text.size()), c.Expected) << c.Text;
        EXPECT_EQ(FindSpecialScalar(padded.data(), c.Text.size()), c.Expected) << c.Text;
    }
    // With fewer bytes sought, the others are passed over.
    const std::string padded = WithOverRead("a\tb\nc\rd");
    EXPECT_EQ((simd::FindAnyOf<'\r', '\x1a'>(padded.data(), 7)), 5u);
    EXPECT_EQ((simd::FindAnyOf<'\r', '\x1a', '\n'>(padded.data(), 7)), 3u);
}

TEST(Simd, TrimmedLengthLeavesOutTrailingSpacesOnly) {
    struct Case {
        std::string Text;
        std::size_t Expected;
    };
    const Case cases[] = {
        {"", 0},
        {" ", 0},
        {std::string(200, ' '), 0},
        {"text", 4},
        {"text   ", 4},
        {"  leading stays", 15},
        {"inner  spaces stay  ", 18},
        {"tab\t", 4},                      // a TAB is no space
        {std::string("nul\0", 4), 4},      // nor is NUL
        {"x" + std::string(63, ' '), 1},   // below one step of 64
        {"x" + std::string(64, ' '), 1},   // one step
        {"x" + std::string(199, ' '), 1},  // a blank event field but one byte
        {std::string(64, 'y') + std::string(64, ' '), 64},
        {std::string(100, 'z') + "\xa0" + std::string(27, ' '), 101},  // nor a no-break space
        {"1F      ", 2},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(simd::TrimmedLength(c.Text.data(), c.Text.size()), c.Expected) << c.Text;
        EXPECT_EQ(simd::TrimmedLengthScalar(c.Text.data(), c.Text.size()), c.Expected) << c.Text;
    }
}

TEST(Simd, AllPrintableAsciiTakesTheSpaceToTheTildeOnly) {
    struct Case {
        std::string Text;
        bool Expected;
    };
    const Case cases[] = {
        {"", true},
        {" ~ printable ASCII, 0 to 9 and A to Z ~ ", true},
        {std::string(16, ' '), true},
        {std::string(17, '~'), true},
        {"\x1f", false},
        {"\x7f", false},
        {"\x80", false},
        {"\xff", false},
        {"caf\xe9", false},
        {"tab\there", false},
        {std::string("nul\0", 4), false},
        {std::string(31, 'a') + "\n", false},  // in the tail after a whole block
        {"\r" + std::string(40, 'a'), false},  // in the first block
    };
    for (const Case& c : cases) {
        EXPECT_EQ(simd::AllPrintableAscii(c.Text.data(), c.Text.size()), c.Expected) << c.Text;
        EXPECT_EQ(simd::AllPrintableAsciiScalar(c.Text.data(), c.Text.size()), c.Expected)
            << c.Text;
    }
}

TEST(Simd, ContainsFixedFindsThePatternInEitherCaseOnlyWithinTheText) {
    struct Case {
        std::string_view Text;
        bool Expected;
    };
    const Case cases[] = {
        {"", false},
        {"FAI", false},
        {"FAIL", true},
        {"fail", true},
        {"Load failed", true},
        {"fAiL", true},
        {"F@IL", false},     // '@' | 0x20 is '`', not 'a'
        {"FA\x09L", false},  // nor does any other byte become a letter
        {"FAI L", false},
        {"fifteen bytes.FAIL", true},  // the mark across the first step's end
        {"sixteen bytes...FAIL", true},
        {"LoadFAILED at the end of a long line of text, thirty-two and more", true},
        {"a long line of text that ends in the first three letters: FAI", false},
    };
    for (const Case& c : cases) {
        // The bytes past the text complete the mark where it was cut: they decide nothing.
        std::string padded(c.Text);
        padded += "LFAIL";
        padded.append(ScanOverRead, 'l');
        EXPECT_EQ(simd::ContainsFixed<Fail>(padded.data(), c.Text.size()), c.Expected) << c.Text;
        EXPECT_EQ(simd::ContainsFixedScalar<Fail>(padded.data(), c.Text.size()), c.Expected)
            << c.Text;
    }
    const std::string block = WithOverRead("..AB1234567890123456789012YZ..Ab123456789012Yz");
    EXPECT_FALSE(simd::ContainsFixed<WholeBlock>(block.data(), 29));  // one digit too many
    EXPECT_TRUE(simd::ContainsFixed<WholeBlock>(block.data(), 46));
    EXPECT_FALSE(simd::ContainsFixed<WholeBlock>(block.data(), 45));
    const std::string one = WithOverRead("abc\r");
    EXPECT_TRUE(simd::ContainsFixed<OneByte>(one.data(), 4));
    EXPECT_FALSE(simd::ContainsFixed<OneByte>(one.data(), 3));
}

TEST(Simd, ContainsFindsARunTimePatternOnlyWithinTheText) {
    struct Case {
        std::string_view Text;
        std::string_view Needle;
        bool IgnoreCase;
        bool Expected;
    };
    const Case cases[] = {
        {"", "a", true, false},
        {"anything", "", true, false},  // an empty pattern matches nothing
        {"VxD loaded", "vxd", true, true},
        {"VxD loaded", "vxd", false, false},
        {"VxD loaded", "VxD", false, true},
        {"loaded", "loaded!", true, false},  // longer than the text
        {"[0013F5D6] Loading", "[0013f5d6]", true, true},
        {"[0013F5D6] Loading", "]", true, true},
        {"\xc9tat", "\xe9tat", true, false},  // only a to z fold
        {"a@b", "A`B", true, false},          // '@' and '`' differ in bit 5 but are no letters
        {"fifteen bytes..needle", "NEEDLE", true, true},
        {"a text of thirty-one bytes; nee", "needle", true, false},
        {"a text whose match starts in its second block of sixteen: needle", "Needle", false,
         false},
        {"a text whose match starts in its second block of sixteen: Needle", "Needle", false, true},
    };
    for (const Case& c : cases) {
        const simd::TextPattern needle(c.Needle, c.IgnoreCase);
        // The bytes past the text complete the needle where it was cut.
        std::string padded(c.Text);
        padded += c.Needle;
        padded.append(ScanOverRead, 'e');
        EXPECT_EQ(simd::Contains(padded.data(), c.Text.size(), needle.Get()), c.Expected)
            << c.Text << " / " << c.Needle;
        EXPECT_EQ(simd::ContainsScalar(padded.data(), c.Text.size(), needle.Get()), c.Expected)
            << c.Text << " / " << c.Needle;
    }
}

// --- Each scan against its scalar twin on random bytes ----------------------------------

// Bytes that the scans look for, their neighbours in case and value, and others.
constexpr std::string_view Alphabet = "fFaAiIlLnNeE\r\n\t\x1a \0@`\x80\xff.xd"sv;

// How random bytes are drawn: from the first eight letters only, so that the patterns
// occur often; from the whole alphabet; or mostly dots, so that the few bytes sought lie
// anywhere in a long run.
enum class Draw { Letters, All, Sparse };

std::string RandomBytes(std::mt19937& random, std::size_t size, Draw draw) {
    std::uniform_int_distribution<std::size_t> pick(0, Alphabet.size() - 1);
    std::uniform_int_distribution<int> sparse(0, 39);
    std::string bytes(size, '\0');
    for (char& c : bytes) {
        const std::size_t at = pick(random);
        c = draw == Draw::Letters                         ? Alphabet[at % 8]
            : draw == Draw::Sparse && sparse(random) != 0 ? '.'
                                                          : Alphabet[at];
    }
    return bytes;
}

Draw DrawOfRound(int round) {
    return static_cast<Draw>(round % 3);
}

// Runs `check(p, n)` over random bytes at every alignment of p within a block and every
// length near the block sizes, with random bytes behind the data as well.
template <typename Check>
void AtEveryAlignmentAndLength(std::uint32_t seed, Check check) {
    std::mt19937 random(seed);
    for (const std::size_t n : LengthsNearBlocks()) {
        for (std::size_t align = 0; align < BlockBytes; ++align) {
            for (int round = 0; round < 6; ++round) {
                const std::string bytes =
                    RandomBytes(random, align + n + ScanOverRead, DrawOfRound(round));
                check(bytes.data() + align, n);
            }
        }
    }
}

TEST(Simd, EachScanGivesWhatItsScalarTwinGives) {
    AtEveryAlignmentAndLength(1, [](const char* p, std::size_t n) {
        ASSERT_EQ(FindSpecial(p, n), FindSpecialScalar(p, n)) << std::string_view(p, n);
        ASSERT_EQ((simd::FindAnyOf<'f', 'A'>(p, n)), (simd::FindAnyOfScalar<'f', 'A'>(p, n)));
    });
    AtEveryAlignmentAndLength(2, [](const char* p, std::size_t n) {
        // Spaces in most places, so that runs of them end the data.
        std::string spaced(p, n);
        for (std::size_t i = 0; i < n; ++i) {
            if (spaced[i] != 'f' && i > n / 4) {
                spaced[i] = ' ';
            }
        }
        ASSERT_EQ(simd::TrimmedLength(spaced.data(), n),
                  simd::TrimmedLengthScalar(spaced.data(), n))
            << spaced;
        ASSERT_EQ(simd::TrimmedLength(p, n), simd::TrimmedLengthScalar(p, n));
        ASSERT_EQ(simd::AllPrintableAscii(p, n), simd::AllPrintableAsciiScalar(p, n));
    });
    AtEveryAlignmentAndLength(3, [](const char* p, std::size_t n) {
        ASSERT_EQ(simd::ContainsFixed<Fail>(p, n), simd::ContainsFixedScalar<Fail>(p, n))
            << std::string_view(p, n);
        ASSERT_EQ(simd::ContainsFixed<OneByte>(p, n), simd::ContainsFixedScalar<OneByte>(p, n));
        ASSERT_EQ(simd::ContainsFixed<WholeBlock>(p, n),
                  simd::ContainsFixedScalar<WholeBlock>(p, n));
    });
    std::mt19937 random(4);
    AtEveryAlignmentAndLength(5, [&random](const char* p, std::size_t n) {
        for (const std::size_t length : {1u, 2u, 3u, 5u, 16u, 17u}) {
            const std::string text = RandomBytes(random, length, Draw::Letters);
            for (const bool ignoreCase : {false, true}) {
                const simd::TextPattern needle(text, ignoreCase);
                ASSERT_EQ(simd::Contains(p, n, needle.Get()),
                          simd::ContainsScalar(p, n, needle.Get()))
                    << std::string_view(p, n) << " / " << text << ' ' << ignoreCase;
            }
        }
    });
}

// --- The over-read rule, against a page that cannot be read ------------------------------

// Runs `check(p, n)` over data that ends `behind` bytes before a guard page, at every
// length near the block sizes (so at every alignment of its start), with `fill` in the
// bytes behind it.
template <typename Check>
void AtTheEndOfReadableMemory(std::size_t behind, char fill, Check check) {
    const test::GuardedBytes memory(8192);
    std::mt19937 random(6);
    for (const std::size_t n : LengthsNearBlocks()) {
        for (std::size_t extra = 0; extra < BlockBytes; ++extra) {
            // The data's end moves through every alignment too.
            char* const end = memory.End() - behind - extra;
            char* const p = end - n;
            const std::string bytes = RandomBytes(random, n, DrawOfRound(static_cast<int>(extra)));
            std::memcpy(p, bytes.data(), n);
            std::memset(end, fill, behind + extra);
            check(p, n);
        }
    }
}

TEST(Simd, NoScanReadsMoreThanTheOverReadPastItsData) {
    // The bytes behind the data are what each scan looks for: they still decide nothing.
    AtTheEndOfReadableMemory(ScanOverRead, '\r', [](const char* p, std::size_t n) {
        ASSERT_EQ(FindSpecial(p, n), FindSpecialScalar(p, n));
    });
    AtTheEndOfReadableMemory(ScanOverRead, 'l', [](const char* p, std::size_t n) {
        ASSERT_EQ(simd::ContainsFixed<Fail>(p, n), simd::ContainsFixedScalar<Fail>(p, n));
        ASSERT_EQ(simd::ContainsFixed<WholeBlock>(p, n),
                  simd::ContainsFixedScalar<WholeBlock>(p, n));
    });
    const simd::TextPattern needle("nEEdle", true);
    const simd::TextPattern one("\r", false);
    AtTheEndOfReadableMemory(ScanOverRead, 'e', [&](const char* p, std::size_t n) {
        ASSERT_EQ(simd::Contains(p, n, needle.Get()), simd::ContainsScalar(p, n, needle.Get()));
        ASSERT_EQ(simd::Contains(p, n, one.Get()), simd::ContainsScalar(p, n, one.Get()));
    });
}

TEST(Simd, TheScalarTwinsTheTrimAndThePrintableTestReadNothingPastTheirData) {
    AtTheEndOfReadableMemory(0, ' ', [](const char* p, std::size_t n) {
        const bool printable = std::all_of(p, p + n, [](char c) { return c >= 0x20 && c < 0x7F; });
        ASSERT_EQ(simd::AllPrintableAsciiScalar(p, n), printable);
        ASSERT_EQ(simd::AllPrintableAscii(p, n), printable);
        const std::size_t special = std::string_view(p, n).find_first_of("\r\x1a\t\n"sv);
        ASSERT_EQ(FindSpecialScalar(p, n), special == std::string_view::npos ? n : special);
        ASSERT_EQ(simd::TrimmedLength(p, n), simd::TrimmedLengthScalar(p, n));
        // Bit 5 set in every byte: "fail" occurs exactly where the folded pattern does.
        std::string folded(p, n);
        for (char& c : folded) {
            c = static_cast<char>(c | 0x20);
        }
        ASSERT_EQ(simd::ContainsFixedScalar<Fail>(p, n), folded.find("fail") != std::string::npos);
    });
    const simd::TextPattern needle("fail", false);
    AtTheEndOfReadableMemory(0, ' ', [&](const char* p, std::size_t n) {
        ASSERT_EQ(simd::ContainsScalar(p, n, needle.Get()),
                  std::string_view(p, n).find("fail") != std::string_view::npos);
    });
}

#if !defined(_WIN32)
// The guard page stops a read of its first byte: the tests above would see a scan that
// reads further than it may.
TEST(SimdDeathTest, TheGuardPageCannotBeRead) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const test::GuardedBytes memory(100);
    const volatile char* guard = memory.End();
    EXPECT_DEATH(static_cast<void>(*guard), "");
    const volatile char* last = memory.End() - 1;
    EXPECT_EQ(*last, 0);  // the byte before it can
}
#endif

}  // namespace
}  // namespace quorvane
