// SPDX-License-Identifier: MIT

// Reading line records: how the bytes of a file are cut into 128-character records.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "files/LineFile.h"
#include "support/LineRules.h"
#include "support/TempDir.h"

namespace quorvane {
namespace {

// Writes chosen bytes to a temporary file, reads them back through LineFile and compares the
// padded text and byte count of the records with what the cutting rules give. Short inputs have
// their expected records written out in a table; large and random ones are checked against
// ReferenceRecords, a plain cutter that works byte by byte. OpenWith puts the bytes on disk and
// opens the file, then ReadAll rewinds it and reads to the end. Both judge success by the
// lastError that the file shares with its fixture. A test that opens several inputs in a row
// closes the file between them.
constexpr std::size_t L = LogRecordLength;

// Resizing works both ways: "one" gets 125 spaces to reach 128 characters, while a text longer
// than length is cut without notice.
std::string Padded(std::string text, std::size_t length = L) {
    text.resize(length, ' ');
    return text;
}

// Records are equal when text and byte count both match, so a reader that gives the right text but
// takes too many bytes for it still fails.
struct Record {
    std::string Text;  // all L characters
    // Bytes taken from the file, with the line end and any skipped rest counted: 200 characters
    // and CR LF give 202 while Text holds 128.
    std::int64_t Bytes = 0;
    bool operator==(const Record&) const = default;
};

// GoogleTest finds this by argument-dependent lookup when a comparison fails. PrintToString
// escapes control characters, so a CR or NUL shows up in the message.
void PrintTo(const Record& r, std::ostream* os) {
    *os << "{" << ::testing::PrintToString(r.Text) << ", " << r.Bytes << "}";
}

class LineFileRead : public ::testing::Test {
  protected:
    test::TempDir dir;
    // The file is built on lastError and name and follows later changes to both: a name assigned
    // afterwards is the one it opens. They must stay declared before it, so that they are
    // constructed first and destroyed last.
    LastError lastError;
    FileNameText name;
    LineFile file{lastError, name, L, MayCreate::No};

    // A failed ASSERT in here leaves just this helper; the calling test goes on.
    void OpenWith(std::string_view bytes) {
        name.Assign(dir.Write("log.txt", bytes));
        file.Open(AccessMode::ReadOnlyExclusive);
        ASSERT_EQ(lastError.Code, 0);
    }

    // Reads records until ReadNext fails; the failure must be the end of the file.
    std::vector<Record> ReadAll() {
        std::vector<Record> records;
        // A file just opened gives no record until it is rewound. After earlier reads this also
        // brings the position back to the first byte, so ReadAll can be called at any point.
        file.Rewind();
        EXPECT_EQ(lastError.Code, 0);
        // The bound keeps a reader that never reports the end from hanging the test: the loop then
        // runs out with no error set, and the check after it fails.
        for (int guard = 0; guard < 100'000; ++guard) {
            file.ReadNext();
            if (lastError.IsSet()) {
                break;
            }
            // The unpadded text, taken before the padded record is asked for, is the
            // record without its padding.
            const std::string text(file.LineText());
            // The record is copied into a string of its own, so that the list keeps it when the
            // file moves on.
            records.push_back({std::string(file.RecordView()), file.ByteCount()});
            // Checked on its own because Padded would cut an overlong text to L and hide the
            // excess.
            EXPECT_LE(text.size(), L);
            EXPECT_EQ(Padded(text), records.back().Text);
        }
        // Any other code means that reading broke off on an error and the list is incomplete.
        EXPECT_EQ(lastError.Code, error::RecordNotAvailable);
        return records;
    }
};

struct ReadCase {
    const char* What;
    std::string Bytes;
    std::vector<Record> Expected;
};

// One text that just fills a record and one that runs 72 characters past it.
const std::string X128(128, 'x');
const std::string Y200(200, 'y');

// Worked example, the tab near the end: 125 characters put the tab in column 125, the next stop is
// 128, so three spaces fill the record. XYZ is skipped up to the CR LF, and the count is 125 + 1 +
// 3 + 2 = 131.
std::vector<ReadCase> ReadCases() {
    // Texts holding a NUL are given with their length, since a plain literal would end there. Some
    // literals are split after \x1A because a following c or d would be read as more hex digits.
    return {
        {"empty file", "", {}},
        {"empty line", "\r\n", {{Padded(""), 2}}},
        {"two lines", "one\r\ntwo\r\n", {{Padded("one"), 5}, {Padded("two"), 5}}},
        {"exactly 128 characters, then the next line",
         X128 + "\r\nnext\r\n",
         {{X128, 130}, {Padded("next"), 6}}},
        {"200 characters: the rest is lost",
         Y200 + "\r\nnext\r\n",
         {{std::string(128, 'y'), 202}, {Padded("next"), 6}}},
        {"tab to the next stop", "AB\tC\r\n", {{Padded("AB      C"), 6}}},
        {"tab on a stop moves a whole stop",
         "12345678\tC\r\n",
         {{Padded("12345678        C"), 12}}},
        {"tab in column 7 gives one space", "1234567\tC\r\n", {{Padded("1234567 C"), 11}}},
        {"tab near the end fills the record and the rest is skipped",
         std::string(125, 'a') + "\tXYZ\r\nnext\r\n",
         {{std::string(125, 'a') + "   ", 131}, {Padded("next"), 6}}},
        {"tab in the last column",
         std::string(127, 'a') + "\t\r\n",
         {{std::string(127, 'a') + " ", 130}}},
        {"CR without LF is a character", "A\rB\r\n", {{Padded("A\rB"), 5}}},
        {"lone LF and NUL are characters",
         std::string("a\nb\0c\r\n", 7),
         {{Padded(std::string("a\nb\0c", 5)), 7}}},
        {"bytes above 127 kept", "\xe9\x80\xff\x81\r\n", {{Padded("\xe9\x80\xff\x81"), 6}}},
        {"last line without CR LF", "one\r\ntwo", {{Padded("one"), 5}, {Padded("two"), 3}}},
        {"CR as the last byte", "ab\r", {{Padded("ab\r"), 3}}},
        {"Ctrl-Z at a line start ends the file", "one\r\n\x1Atwo\r\n", {{Padded("one"), 5}}},
        {"Ctrl-Z as the first byte", "\x1Aone\r\n", {}},
        {"Ctrl-Z after the text at the end", "abc\x1A", {{Padded("abc"), 4}}},
        {"Ctrl-Z inside a line: the next record starts after it",
         "ab\x1A"
         "cd\r\n",
         {{Padded("ab"), 3}, {Padded("cd"), 4}}},
        {"two Ctrl-Z: the second ends the file",
         "ab\x1A\x1A"
         "cd\r\n",
         {{Padded("ab"), 3}}},
        {"long line cut at a Ctrl-Z",
         Y200 + "\x1Amore\r\n",
         {{std::string(128, 'y'), 201}, {Padded("more"), 6}}},
        {"long line with a lone CR in its rest",
         X128 + "zz\rz\r\nnext\r\n",
         {{X128, 134}, {Padded("next"), 6}}},
        {"long line at the end of the file", Y200, {{std::string(128, 'y'), 200}}},
        {"full record then Ctrl-Z at the end", X128 + "\x1A", {{X128, 129}}},
    };
}

// Lines that lost their CRs on the way (a copy through git, a mail client, dos2unix) end
// in a line feed alone: where the first 64 KiB hold one and no CR LF, an LF ends a line.
std::vector<ReadCase> LineFeedCases() {
    const std::string window(64 * 1024, 'w');
    return {
        {"lines ended by LF", "one\ntwo\n", {{Padded("one"), 4}, {Padded("two"), 4}}},
        {"an empty line", "\n\nx\n", {{Padded(""), 1}, {Padded(""), 1}, {Padded("x"), 2}}},
        {"a CR LF further on ends a line too",
         "x\n" + window + "\nA\r\nB\n",
         {{Padded("x"), 2},
          {std::string(128, 'w'), 64 * 1024 + 1},
          {Padded("A"), 3},
          {Padded("B"), 2}}},
        {"a CR alone stays a character", "a\rb\n", {{Padded("a\rb"), 4}}},
        {"a long line is skipped up to its LF",
         Y200 + "\nnext\n",
         {{std::string(128, 'y'), 201}, {Padded("next"), 5}}},
        {"a full record and its LF", X128 + "\nnext\n", {{X128, 129}, {Padded("next"), 5}}},
        {"a long line is skipped up to a Ctrl-Z",
         Y200 + "\x1Amore\n",
         {{std::string(128, 'y'), 201}, {Padded("more"), 5}}},
        {"Ctrl-Z at a line start ends the file", "one\n\x1Atwo\n", {{Padded("one"), 4}}},
        {"tabs expand as ever", "AB\tC\n", {{Padded("AB      C"), 5}}},
        {"last line without LF", "one\ntwo", {{Padded("one"), 4}, {Padded("two"), 3}}},
    };
}

TEST_F(LineFileRead, CutsRecordsAsTheRulesSay) {
    for (const std::vector<ReadCase>& table : {ReadCases(), LineFeedCases()}) {
        for (const ReadCase& c : table) {
            SCOPED_TRACE(c.What);
            OpenWith(c.Bytes);
            EXPECT_EQ(ReadAll(), c.Expected);
            file.Close();
        }
    }
}

TEST_F(LineFileRead, ACrLfInTheFirst64KiBKeepsLineFeedsCharacters) {
    // One CR LF, even as the very last pair of the first 64 KiB, and the file is read as
    // it always was: the LF lines after it are one line whose rest is skipped.
    std::string lines;
    for (int i = 0; i < 20; ++i) {
        lines += "line number " + std::to_string(i) + "\n";
    }
    const std::string lead(64 * 1024 - 2, 'c');
    for (const std::string& bytes : {"first\r\n" + lines, lead + "\r\n" + lines}) {
        SCOPED_TRACE(bytes.size());
        OpenWith(bytes);
        const std::size_t head = bytes.size() - lines.size();
        const std::vector<Record> records = ReadAll();
        ASSERT_EQ(records.size(), 2u);
        EXPECT_EQ(records[0].Bytes, static_cast<std::int64_t>(head));
        EXPECT_EQ(records[1].Text, lines.substr(0, L));
        EXPECT_EQ(records[1].Bytes, static_cast<std::int64_t>(lines.size()));
        file.Close();
    }
    // A CR LF that only begins in the first 64 KiB is not one of them.
    OpenWith("\n" + std::string(64 * 1024 - 2, 'c') + "\r\n" + lines);
    const std::vector<Record> records = ReadAll();
    ASSERT_EQ(records.size(), 22u);
    EXPECT_EQ(records[1].Bytes, 64 * 1024 - 2 + 2);
    EXPECT_EQ(records[2], (Record{Padded("line number 0"), 14}));
}

TEST_F(LineFileRead, ByteCountIsTheSizeUntilTheFirstRecordAndTheCountsAddUpToIt) {
    // 7 + 2 + 202 + 4 + 6 = 221 bytes. The sum can reach the size because no Ctrl-Z at a line
    // start ends the reading early.
    const std::string bytes = "first\r\n\r\n" + Y200 + "\r\n\tx\r\nlast\r\n";
    OpenWith(bytes);
    EXPECT_EQ(file.ByteCount(), static_cast<std::int64_t>(bytes.size()));
    file.Rewind();
    EXPECT_EQ(file.ByteCount(), static_cast<std::int64_t>(bytes.size()));
    std::int64_t sum = 0;
    for (const Record& r : ReadAll()) {
        sum += r.Bytes;
    }
    EXPECT_EQ(sum, static_cast<std::int64_t>(bytes.size()));
}

// The failed read does no lasting harm: after Rewind the first record is there.
TEST_F(LineFileRead, ReadNextWithoutRewindIsNotAvailable) {
    OpenWith("one\r\n");
    file.ReadNext();
    EXPECT_EQ(lastError.Code, error::RecordNotAvailable);
    file.Rewind();
    file.ReadNext();
    EXPECT_EQ(lastError.Code, 0);
    EXPECT_EQ(file.RecordView(), Padded("one"));
}

TEST_F(LineFileRead, EndOfFileLeavesTheRecordAndStaysUntilRewind) {
    OpenWith("one\r\ntwo\r\n");
    ASSERT_EQ(ReadAll().size(), 2u);
    EXPECT_EQ(file.RecordView(), Padded("two"));  // the failed read stored nothing
    EXPECT_EQ(file.ByteCount(), 5);
    // A second read past the end must fail in the same way, not wrap round or give the last record
    // again.
    file.ReadNext();
    EXPECT_EQ(lastError.Code, error::RecordNotAvailable);

    file.Rewind();
    file.ReadNext();
    EXPECT_EQ(lastError.Code, 0);
    EXPECT_EQ(file.RecordView(), Padded("one"));
}

TEST_F(LineFileRead, RewindInTheMiddleStartsAgainAtTheFirstByte) {
    OpenWith("one\r\ntwo\r\nthree\r\n");
    file.Rewind();
    file.ReadNext();
    file.ReadNext();
    EXPECT_EQ(file.RecordView(), Padded("two"));
    // ReadAll rewinds by itself, so all three records come back although two had been read.
    EXPECT_EQ(ReadAll(),
              (std::vector<Record>{{Padded("one"), 5}, {Padded("two"), 5}, {Padded("three"), 7}}));
}

// The name is assigned after wide is built, and Open still uses it. The count is 200 + 1 + 1 + 2 =
// 204, the tab being one byte although it fills eight columns.
TEST_F(LineFileRead, LongerRecordLengthCutsLater) {
    LineFile wide(lastError, name, ExportRecordLength, MayCreate::No);
    name.Assign(dir.Write("wide.txt", Y200 + "\tz\r\n"));
    wide.Open(AccessMode::ReadOnlyExclusive);
    wide.Rewind();
    wide.ReadNext();
    ASSERT_EQ(lastError.Code, 0);
    // The tab in column 200 is on a stop, so it moves a whole stop.
    EXPECT_EQ(wide.RecordView(), Padded(Y200 + std::string(8, ' ') + "z", 1024));
    EXPECT_EQ(wide.ByteCount(), 204);
}

// The cutting rules taken one byte at a time, straight from their wording; the
// buffered reader must give the same records for any bytes, wherever its buffer ends.
std::vector<Record> ReferenceRecords(const std::string& bytes, std::size_t length) {
    std::vector<Record> records;
    for (test::RuleRecord& record : test::LineRecordsByTheRules(bytes, length)) {
        records.push_back({std::move(record.Text), record.Bytes});
    }
    return records;
}

// A file in which the two bytes `pair` straddle every power of two from 512 to 256 Ki,
// the last line before each being at least `lineLength` long (past the record length,
// the pair falls in a skipped remainder); its other lines end in `lineEnd`.
std::string StraddlingFile(std::string_view pair, std::size_t lineLength,
                           std::string_view lineEnd = "\r\n") {
    std::string bytes;
    for (std::size_t boundary = 512; boundary <= 256 * 1024; boundary *= 2) {
        const std::size_t first = boundary - 1;
        while (first - bytes.size() > lineLength + 102) {
            bytes += std::string(100, 'f');
            bytes += lineEnd;
        }
        bytes += std::string(first - bytes.size(), 'g');
        bytes += pair;
        bytes += lineEnd;
    }
    return bytes;
}

class LineFileReadAnyBytes : public LineFileRead {
  protected:
    void ExpectReferenceRecords(const std::string& bytes) {
        OpenWith(bytes);
        const std::vector<Record> expected = ReferenceRecords(bytes, L);
        const std::vector<Record> got = ReadAll();
        ASSERT_EQ(got.size(), expected.size());
        // Comparing one by one names the first wrong record, where comparing the lists would print
        // thousands. The size check above keeps the index in range.
        for (std::size_t i = 0; i < got.size(); ++i) {
            ASSERT_EQ(got[i], expected[i]) << "record " << i;
        }
        file.Close();
    }
};

TEST_F(LineFileReadAnyBytes, PairsAcrossBufferBoundaries) {
    for (const std::string_view pair : {"\r\n", "\rZ", "\t\t", "Z\x1A"}) {
        for (const std::size_t lineLength : std::initializer_list<std::size_t>{0, 60, 200}) {
            SCOPED_TRACE(::testing::PrintToString(std::string(pair)) + " after " +
                         std::to_string(lineLength));
            ExpectReferenceRecords(StraddlingFile(pair, lineLength));
        }
    }
}

TEST_F(LineFileReadAnyBytes, PairsAcrossBufferBoundariesInLinesEndedByLineFeeds) {
    for (const std::string_view pair : {"\nZ", "Z\n", "\r\n", "\rZ", "\t\t", "Z\x1A"}) {
        for (const std::size_t lineLength : std::initializer_list<std::size_t>{0, 60, 200}) {
            SCOPED_TRACE(::testing::PrintToString(std::string(pair)) + " after " +
                         std::to_string(lineLength));
            const std::string bytes = StraddlingFile(pair, lineLength, "\n");
            // A CR LF at the first boundary makes it a file of CR LF lines: a case above.
            EXPECT_EQ(test::LineFeedEndsLinesByTheRules(bytes), pair != "\r\n");
            ExpectReferenceRecords(bytes);
        }
    }
}

TEST_F(LineFileReadAnyBytes, RandomBytes) {
    // Text made mostly of the bytes that matter (CR, LF, TAB, Ctrl-Z, NUL), in lines of
    // every length around the record length.
    std::mt19937 random(20240611);
    const std::string alphabet = std::string("\r\n\t\0\x1A\xff aZ", 9);
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(round);
        std::string bytes;
        while (bytes.size() < 300'000) {
            const std::size_t lineLength = random() % 300;
            for (std::size_t i = 0; i < lineLength; ++i) {
                // Ctrl-Z sparingly, else the file would end early.
                char c = alphabet[random() % alphabet.size()];
                if (c == '\x1A' && random() % 64 != 0) {
                    c = 'q';
                }
                bytes += c;
            }
            bytes += round % 2 == 0 ? "\r\n" : "\n";
        }
        bytes.erase(0, bytes.find_first_not_of('\x1A'));
        if (round % 2 != 0) {
            // No CR LF in the first 64 KiB, so that a line feed ends the lines; the CR LFs
            // further on end lines as well.
            for (std::size_t at = bytes.find("\r\n"); at < 64 * 1024; at = bytes.find("\r\n")) {
                bytes[at] = 'r';
            }
        }
        SCOPED_TRACE(test::LineFeedEndsLinesByTheRules(bytes) ? "LF" : "CR LF");
        ExpectReferenceRecords(bytes);
    }
}

// The first record counts its line end, 200,002 bytes; the last has none and counts 200,000.
TEST_F(LineFileRead, LinesLongerThanTheReadBufferAreCutAndSkipped) {
    const std::string huge(200'000, 'h');
    OpenWith(huge + "\r\nafter\r\n" + huge);
    EXPECT_EQ(ReadAll(), (std::vector<Record>{{std::string(128, 'h'), 200'002},
                                              {Padded("after"), 7},
                                              {std::string(128, 'h'), 200'000}}));
}

}  // namespace
}  // namespace quorvane
