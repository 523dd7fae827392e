// SPDX-License-Identifier: MIT

#include "bootlog/ListDirectory.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "model/ErrorCodes.h"
#include "support/TempDir.h"
#include "support/posix/FileTimes.h"

namespace quorvane::test {
namespace {

using Names = std::vector<std::string>;

// Checks how ListDirectory turns a name or wildcard pattern plus an attribute mask into DirEntry
// rows, against real files in a temporary folder. The constructor fills the folder with two plain
// files, a hidden one and a subfolder. Tests about which names match go through List, which
// empties the shared list, runs one listing and returns the sorted names. Tests about fields, row
// order or the current row call ListDirectory directly, because it appends to whatever the list
// already holds.
class ListDirectoryTest : public ::testing::Test {
  protected:
    TempDir dir;
    RecordList<DirEntry> list;

    // The contents matter as well as the names: "12345" and "hidden" give the sizes 5 and 6 that
    // later tests expect.
    ListDirectoryTest() {
        dir.Write("a.txt", "12345");
        dir.Write("b.log", "");
        dir.Write(".h.txt", "hidden");
        std::filesystem::create_directory(dir.Path() / "sub.txt");
    }

    // The names listed, sorted: the file system's order is its own.
    Names List(const std::string& pattern, std::uint8_t mask) {
        // Without this, rows from an earlier call would be counted again, since a listing adds to
        // the list. The rows found stay in the list afterwards, so a test can still look at their
        // fields.
        list.Clear();
        EXPECT_EQ(ListDirectory(list, dir.File(pattern), mask), error::None);
        Names names;
        // Rows are numbered from 1 to Count() inclusive, not from 0.
        for (std::size_t i = 1; i <= list.Count(); ++i) {
            names.emplace_back(list.At(RowNumber(static_cast<std::int64_t>(i))).Name.Trimmed());
        }
        // Byte order puts "." before "?" and letters, so expected names must be written that way:
        // ".h.txt", "a.txt", "a?.txt", "ab.txt".
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(ListDirectoryTest, TheMaskAddsHiddenFilesAndFolders) {
    struct Case {
        std::uint8_t Mask;
        Names Expected;
    };
    // Mask bits widen the result and never drop the plain file: a.txt is in every row, even when
    // only folders are asked for.
    const Case cases[] = {
        {0, {"a.txt"}},
        {attrib::ReadOnly, {"a.txt"}},
        {attrib::Hidden, {".h.txt", "a.txt"}},
        {attrib::ReadOnly | attrib::Hidden | attrib::System, {".h.txt", "a.txt"}},
        {attrib::Directory, {"a.txt", "sub.txt"}},
        {attrib::Hidden | attrib::Directory, {".h.txt", "a.txt", "sub.txt"}},
        {attrib::Archive, {"a.txt"}},  // the archive bit plays no part
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.Mask));
        EXPECT_EQ(List("*.txt", c.Mask), c.Expected);
    }
}

TEST_F(ListDirectoryTest, AReadOnlyFileIsListedOnlyWhenTheMaskAsksForIt) {
    ::chmod(dir.Write("r.txt", "x").c_str(), 0444);
    // "?" stands for one character here, so "?.txt" can reach a.txt and r.txt but not sub.txt or
    // .h.txt.
    EXPECT_EQ(List("?.txt", 0), (Names{"a.txt"}));
    EXPECT_EQ(List("?.txt", attrib::Hidden), (Names{"a.txt"}));
    EXPECT_EQ(List("?.txt", attrib::ReadOnly), (Names{"a.txt", "r.txt"}));
    EXPECT_EQ(List("r.txt", 0x07), (Names{"r.txt"}));
    // Looks at the row left behind by the List call just above.
    EXPECT_EQ(list.At(RowNumber(1)).Attrib, attrib::ReadOnly);
}

TEST_F(ListDirectoryTest, WildcardsAndPlainNames) {
    struct Case {
        std::string Pattern;
        Names Expected;
    };
    const Case cases[] = {
        {"*", {".h.txt", "a.txt", "b.log"}},
        {"?.*", {"a.txt", "b.log"}},
        {"*.LOG", {"b.log"}},
        {"a.txt", {"a.txt"}},
        {"A.TXT", {"a.txt"}},     // the name as the log's home system would match it
        {"a.txt   ", {"a.txt"}},  // trailing spaces do not count
        {"c.txt", {}},
        {"*.doc", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Pattern);
        EXPECT_EQ(List(c.Pattern, attrib::Hidden), c.Expected);
    }
}

TEST_F(ListDirectoryTest, ANameHoldingWildcardsThatNamesAFileListsThatFile) {
    // An existing file with exactly the given name wins over the pattern reading. As a pattern,
    // "a?.txt" would also bring in ab.txt, and "a*" would bring in a.txt.
    dir.Write("a?.txt", "q");
    dir.Write("ab.txt", "b");
    dir.Write("a*", "s");
    struct Case {
        std::string Pattern;
        Names Expected;
    };
    const Case cases[] = {
        {"a?.txt", {"a?.txt"}},
        {"A?.TXT", {"a?.txt"}},  // in another case, as any other name
        {"a*", {"a*"}},
        {"?b.txt", {"ab.txt"}},  // no such file: a pattern
        {"a*.txt", {"a.txt", "a?.txt", "ab.txt"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Pattern);
        EXPECT_EQ(List(c.Pattern, 0), c.Expected);
    }
}

TEST_F(ListDirectoryTest, EntryFieldsOfAFile) {
    const std::string path = dir.File("a.txt");
    SetLocalModified(path, 2020, 1, 9, 10, 15, 41);
    EXPECT_EQ(ListDirectory(list, path, 0), error::None);
    ASSERT_EQ(list.Count(), 1u);
    const DirEntry& e = list.At(RowNumber(1));
    EXPECT_EQ(e.Name.Trimmed(), "a.txt");
    EXPECT_EQ(e.Date, DayNumber(80000));
    EXPECT_EQ(e.Time, TimeValue::FromClock({10, 15, 40, 0}));  // seconds rounded down to even
    EXPECT_EQ(e.Size, 5);
    EXPECT_EQ(e.Attrib & ~attrib::Archive, 0);
    EXPECT_EQ(list.Current(), RowNumber(1));
}

TEST_F(ListDirectoryTest, TimesOfDayAreKeptInTwoSecondSteps) {
    struct Case {
        int Hour, Minute, Second;
        TimeValue Expected;
    };
    // A nonzero value is hundredths of a second since midnight plus 1, after rounding down to an
    // even second: 10:15:41 becomes 10:15:40, which is 36,940 seconds, so 3,694,001. At 0:00:01
    // the rounding reaches midnight, hence 0.
    const Case cases[] = {
        {0, 0, 0, TimeValue(0)},  // midnight is "no time"
        {0, 0, 1, TimeValue(0)},
        {0, 0, 2, TimeValue(201)},
        {10, 15, 41, TimeValue(3'694'001)},
        {23, 59, 59, TimeValue(8'639'801)},
    };
    const std::string path = dir.File("a.txt");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Second);
        SetLocalModified(path, 2019, 12, 31, c.Hour, c.Minute, c.Second);
        list.Clear();
        EXPECT_EQ(ListDirectory(list, path, 0), error::None);
        ASSERT_EQ(list.Count(), 1u);
        EXPECT_EQ(list.At(RowNumber(1)).Time, c.Expected);
        EXPECT_EQ(list.At(RowNumber(1)).Date, DayNumber::FromDate({2019, 12, 31}));
    }
}

TEST_F(ListDirectoryTest, AttributesOfHiddenFilesAndFolders) {
    // The list is not cleared between these two calls, so the hidden file is row 1 and the folder
    // row 2.
    EXPECT_EQ(ListDirectory(list, dir.File(".h.txt"), attrib::Hidden), error::None);
    EXPECT_EQ(ListDirectory(list, dir.File("sub.txt"), attrib::Directory), error::None);
    ASSERT_EQ(list.Count(), 2u);
    EXPECT_EQ(list.At(RowNumber(1)).Attrib & 0x17, attrib::Hidden);
    EXPECT_EQ(list.At(RowNumber(1)).Size, 6);
    EXPECT_EQ(list.At(RowNumber(2)).Attrib & 0x17, attrib::Directory);
}

TEST_F(ListDirectoryTest, LongNamesAreCutAt13) {
    dir.Write("averylongfilename.txt", "x");
    EXPECT_EQ(ListDirectory(list, dir.File("averylong*"), 0), error::None);
    ASSERT_EQ(list.Count(), 1u);
    // "averylongfile" is exactly 13 characters; the rest of the name, extension included, is lost.
    EXPECT_EQ(list.At(RowNumber(1)).Name.View(), "averylongfile");
}

TEST_F(ListDirectoryTest, EntriesGoAfterThoseAlreadyThereAndNothingMatchingChangesNothing) {
    list.Buffer.Name.Assign("kept");
    list.Buffer.Size = 77;
    ASSERT_EQ(list.Append(), error::None);
    // No match and a missing folder both return error::None, and leave the rows, the current row
    // and Buffer untouched.
    EXPECT_EQ(ListDirectory(list, dir.File("nothing*"), 0x17), error::None);
    EXPECT_EQ(ListDirectory(list, dir.File("no-folder/a.txt"), 0x17), error::None);
    EXPECT_EQ(list.Count(), 1u);
    EXPECT_EQ(list.Current(), RowNumber(1));
    EXPECT_EQ(list.Buffer.Name.Trimmed(), "kept");
    EXPECT_EQ(list.Buffer.Size, 77);

    EXPECT_EQ(ListDirectory(list, dir.File("a.txt"), 0), error::None);
    ASSERT_EQ(list.Count(), 2u);
    EXPECT_EQ(list.At(RowNumber(1)).Name.Trimmed(), "kept");
    EXPECT_EQ(list.At(RowNumber(2)).Name.Trimmed(), "a.txt");
    // After a successful listing the current row is the one just added, no longer "kept".
    EXPECT_EQ(list.Current(), RowNumber(2));
}

}  // namespace
}  // namespace quorvane::test
