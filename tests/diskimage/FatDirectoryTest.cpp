// SPDX-License-Identifier: MIT

#include "diskimage/FatDirectory.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quorvane::test {
namespace {

using diskimage::FatEntry;
using diskimage::ParseDirectory;

// A directory built entry by entry, 32 bytes each.
class Directory {
  public:
    // An 8.3 entry: `name` is the 11-byte field ("BOOTLOG TXT").
    Directory& Short(const std::string& name, unsigned char attributes = 0x20,
                     unsigned char caseFlags = 0, std::uint32_t size = 100) {
        // Fields not set below stay zero, among them the first cluster.
        std::vector<unsigned char> e(32, 0);
        // The name is copied as it stands, without padding, so callers pass all 11 bytes, filled
        // up with spaces.
        std::copy(name.begin(), name.end(), e.begin());
        e[11] = attributes;
        e[12] = caseFlags;
        // Numbers are stored low byte first. The time packs hour, minute and half the seconds: 9 *
        // 2048 + 15 * 32 + 21 = 0x49F5.
        e[22] = 0xF5;  // 09:15:42 is 0x49F5
        e[23] = 0x49;
        // The date packs the years since 1980, the month and the day: 46 * 512 + 2 * 32 + 11 =
        // 0x5C4B.
        e[24] = 0x4B;  // 11 February 2026 is 0x5C4B
        e[25] = 0x5C;
        for (int i = 0; i < 4; ++i) {
            // The size as four bytes, lowest first: 10074 is 0x275A and becomes 5A 27 00 00.
            e[28 + static_cast<std::size_t>(i)] = static_cast<unsigned char>(size >> (8 * i));
        }
        bytes_.insert(bytes_.end(), e.begin(), e.end());
        return *this;
    }
    // The parts of the long name `name`, last part first, with the checksum of the 8.3
    // field `checksumOf`.
    Directory& Long(const std::u16string& name, const std::string& checksumOf) {
        std::uint8_t sum = 0;
        for (const char c : checksumOf) {
            // Rotates the sum right by one bit and adds the next byte, modulo 256. A reader
            // compares the result with the 8.3 entry that follows, to tell whether the long name
            // belongs to it.
            sum = static_cast<std::uint8_t>(((sum & 1) << 7) + (sum >> 1) +
                                            static_cast<unsigned char>(c));
        }
        // Rounds up to parts of 13 characters: the 17 of "Log of Monday.txt" need two.
        const std::size_t parts = (name.size() + 12) / 13;
        // Where the 13 characters of a part lie in its 32 bytes: runs of five, six and two, with
        // the other fields in between.
        static constexpr std::size_t Units[] = {1, 3, 5, 7, 9, 14, 16, 18, 20, 22, 24, 28, 30};
        for (std::size_t p = parts; p >= 1; --p) {
            std::vector<unsigned char> e(32, 0);
            // Parts are numbered from 1, and 0x40 marks the last one, which is stored first. Two
            // parts get 0x42 and then 0x01.
            e[0] = static_cast<unsigned char>(p | (p == parts ? 0x40 : 0));
            e[11] = 0x0f;
            e[13] = sum;
            for (std::size_t i = 0; i < 13; ++i) {
                const std::size_t at = (p - 1) * 13 + i;
                // After the name come one zero and then 0xffff as filler. For 17 characters, the
                // second part holds four of them, the zero and eight fillers. A name that fills
                // its parts exactly gets neither.
                const char16_t unit =
                    at < name.size() ? name[at] : (at == name.size() ? 0 : 0xffff);
                e[Units[i]] = static_cast<unsigned char>(unit & 0xff);
                e[Units[i] + 1] = static_cast<unsigned char>(unit >> 8);
            }
            bytes_.insert(bytes_.end(), e.begin(), e.end());
        }
        return *this;
    }
    std::vector<FatEntry> Parse() const { return ParseDirectory(bytes_); }

  private:
    std::vector<unsigned char> bytes_;
};

// Twelve 8.3 entries go in and five come out: the label, the deleted entry, the dot entry, the end
// mark and the one after it must not appear.
TEST(FatDirectory, EntriesWithTheirNamesAttributesDateAndSize) {
    const std::vector<FatEntry> entries =
        Directory()
            .Short("WIN95      ", 0x08)  // the volume label
            .Short("BOOTLOG TXT", 0x27, 0, 10074)
            .Short("\xE5OOTLOG PRV")  // deleted
            .Long(u"Log of Monday.txt", "LOGOFM~1TXT")
            .Short("LOGOFM~1TXT")
            .Long(u"Stale name.txt", "OTHER   TXT")  // belongs to no entry here
            .Short("LOWER   TXT", 0x20, 0x18)        // shown lower case by NT
            .Short(
                "\x05"
                "BC     TXT")  // a name starting with E5
            .Short(".          ", 0x10)
            .Short("WINDOWS    ", 0x10)
            .Short(std::string(11, '\0'))  // the end of the directory
            .Short("AFTEREN TXT")
            .Parse();
    struct Expected {
        std::string name;
        std::string shortName;
        std::uint8_t attributes;
    };
    const std::vector<Expected> expected = {
        {"BOOTLOG.TXT", "BOOTLOG.TXT", 0x27},
        {"Log of Monday.txt", "LOGOFM~1.TXT", 0x20},
        {"lower.txt", "LOWER.TXT", 0x20},  // the stale long name before it is ignored
        {"\xE5"
         "BC.TXT",
         "\xE5"
         "BC.TXT",
         0x20},
        {"WINDOWS", "WINDOWS", 0x10},
    };
    // Has to stop the test on a mismatch, since the loop below indexes both lists with one
    // counter.
    ASSERT_EQ(entries.size(), expected.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(entries[i].Name, expected[i].name);
        EXPECT_EQ(entries[i].ShortName, expected[i].shortName);
        EXPECT_EQ(entries[i].Attributes, expected[i].attributes);
    }
    EXPECT_EQ(entries[0].Size, 10074u);
    EXPECT_EQ(entries[0].Date, 0x5C4B);
    EXPECT_EQ(entries[0].Time, 0x49F5);
}

TEST(FatDirectory, DosDateAndTimeOutOfRangeComeIntoIt) {
    const platform::LocalDateTime when = diskimage::DosDateTime(0x5C4B, 0x49F5);
    EXPECT_EQ(
        (std::vector<int>{when.Year, when.Month, when.Day, when.Hour, when.Minute, when.Second}),
        (std::vector<int>{2026, 2, 11, 9, 15, 42}));
    // Month 0 and day 0 are raised to 1. The time's 31 hours, 63 minutes and 62 seconds are
    // lowered to 23:59:58, where 58 is the largest second that a DOS time can express.
    const platform::LocalDateTime odd = diskimage::DosDateTime(0x0000, 0xFFFF);
    EXPECT_EQ((std::vector<int>{odd.Year, odd.Month, odd.Day, odd.Hour, odd.Minute, odd.Second}),
              (std::vector<int>{1980, 1, 1, 23, 59, 58}));
}

}  // namespace
}  // namespace quorvane::test
