// SPDX-License-Identifier: MIT

// The directory listing on Windows: short names, hidden and system files, attributes.
#include <gtest/gtest.h>

#include <string>

#include "bootlog/ListDirectory.h"
#include "model/ErrorCodes.h"
#include "support/TempDir.h"
#include "support/windows/WinTestFiles.h"

namespace quorvane::test {
namespace {

class ListDirectoryWindows : public ::testing::Test {
  protected:
    TempDir dir;
    RecordList<DirEntry> list;

    std::string ListedNames() const {
        std::string names;
        for (std::size_t i = 1; i <= list.Count(); ++i) {
            names += std::string(list.At(RowNumber(static_cast<std::int64_t>(i))).Name.Trimmed());
            names += ';';
        }
        return names;
    }
};

TEST_F(ListDirectoryWindows, HiddenAndSystemLogIsListedWithItsAttributes) {
    const std::string path = dir.Write("BOOTLOG.TXT", "[00000012] a\r\n");
    SetAttributes(path, FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE);
    SetModifiedLocal(path, MakeTime(2020, 1, 9, 10, 15, 41));

    EXPECT_EQ(ListDirectory(list, path, 0x07), error::None);
    ASSERT_EQ(list.Count(), 1u);
    const DirEntry& entry = list.At(RowNumber(1));
    EXPECT_EQ(entry.Name.Trimmed(), "BOOTLOG.TXT");
    EXPECT_EQ(entry.Attrib, 0x26);
    EXPECT_EQ(entry.Size, 14);
    EXPECT_EQ(entry.Date, DayNumber::FromDate({2020, 1, 9}));
    EXPECT_EQ(entry.Time, TimeValue::FromClock({10, 15, 40, 0}));

    // Either bit of the mask is enough; without them the file is not listed.
    for (const std::uint8_t mask : std::initializer_list<std::uint8_t>{0x02, 0x04}) {
        list.Clear();
        EXPECT_EQ(ListDirectory(list, path, mask), error::None);
        EXPECT_EQ(list.Count(), 1u) << int{mask};
    }
    list.Clear();
    EXPECT_EQ(ListDirectory(list, path, 0x01), error::None);
    EXPECT_EQ(list.Count(), 0u);

    // Only hidden: the system mask alone does not take it.
    SetAttributes(path, FILE_ATTRIBUTE_HIDDEN);
    EXPECT_EQ(ListDirectory(list, path, 0x04), error::None);
    EXPECT_EQ(list.Count(), 0u);
    SetAttributes(path, FILE_ATTRIBUTE_NORMAL);
}

TEST_F(ListDirectoryWindows, LongNamesAreListedByTheirShortName) {
    const std::string longName = "Boot log of Monday morning.txt";
    const std::string path = dir.Write(longName, "x");
    char buffer[MAX_PATH];
    const DWORD length = GetShortPathNameA(path.c_str(), buffer, sizeof buffer);
    ASSERT_GT(length, 0u);
    std::string shortName(buffer, length);
    shortName = shortName.substr(shortName.find_last_of('\\') + 1);

    EXPECT_EQ(ListDirectory(list, path, 0x07), error::None);
    ASSERT_EQ(list.Count(), 1u);
    if (shortName == longName) {
        // No 8.3 names on this volume: the long name, cut at 13.
        EXPECT_EQ(list.At(RowNumber(1)).Name.Trimmed(), longName.substr(0, 13));
    } else {
        EXPECT_EQ(list.At(RowNumber(1)).Name.Trimmed(), shortName);
    }

    // A wildcard lists each file once, by its short name where it has one.
    dir.Write("plain.txt", "x");
    list.Clear();
    EXPECT_EQ(ListDirectory(list, dir.File("*.txt"), 0), error::None);
    EXPECT_EQ(list.Count(), 2u) << ListedNames();
    EXPECT_NE(ListedNames().find("plain.txt;"), std::string::npos) << ListedNames();
    EXPECT_NE(ListedNames().find(shortName.substr(0, 13) + ";"), std::string::npos)
        << ListedNames();
}

TEST_F(ListDirectoryWindows, ANameInAnotherCaseOfAnAccentedLetterIsListed) {
    // "\xC9log.txt" is "Élog.txt" in the ANSI code page, "\xE9log.txt" "élog.txt": the
    // system opens the one by the other, so the listing finds it too.
    // The names are joined by hand: std::filesystem would take them for UTF-8.
    const std::string folder = dir.Path().string() + "\\";
    const std::string path = folder + "\xC9log.txt";
    const HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    ASSERT_TRUE(WriteFile(file, "abc", 3, &written, nullptr));
    CloseHandle(file);
    const std::string otherCase = folder + "\xE9log.txt";
    const HANDLE opened = CreateFileA(otherCase.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(opened, INVALID_HANDLE_VALUE) << "the system does not fold this letter";
    CloseHandle(opened);

    EXPECT_EQ(ListDirectory(list, otherCase, 0x07), error::None);
    ASSERT_EQ(list.Count(), 1u);
    EXPECT_EQ(list.At(RowNumber(1)).Size, 3);
    list.Clear();
    EXPECT_EQ(ListDirectory(list, folder + "\xE9LOG.TXT", 0x07), error::None);
    EXPECT_EQ(list.Count(), 1u);
}

}  // namespace
}  // namespace quorvane::test
