// SPDX-License-Identifier: MIT

// The Win32 file layer on real files: sharing, error codes, attributes, short names.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/FileSystem.h"
#include "platform/windows/Win32Error.h"
#include "support/TempDir.h"
#include "support/windows/WinTestFiles.h"

namespace quorvane::platform {
namespace {

using test::SetAttributes;
using test::TempDir;

// Reads from the current position to the end, which shows as a successful read of zero bytes. A
// second call therefore needs SeekToStart first. A failing read is recorded by the check, and the
// loop still ends if it delivered nothing.
std::string ReadAll(NativeFile& file) {
    std::string bytes;
    char buffer[7];  // small, so that several reads are needed
    for (;;) {
        std::size_t got = 0;
        EXPECT_EQ(file.Read(buffer, sizeof buffer, got), 0);
        if (got == 0) {
            return bytes;
        }
        bytes.append(buffer, got);
    }
}

// Wine reports every plain file with the archive bit, whether it was set or not; the
// tests check that bit only where they set it.
constexpr int Archive = 0x20;

// Lists hidden and system files too unless the caller asks otherwise, so that a test sees
// everything the pattern matches.
std::vector<FoundFile> Find(const std::string& pattern,
                            HiddenAndSystem hiddenAndSystem = HiddenAndSystem::Listed) {
    std::vector<FoundFile> found;
    FindFiles(pattern, hiddenAndSystem, found);
    return found;
}

// Keeps the order in which the files were found. That order is up to the file system, so a test
// comparing whole lists sorts them first.
std::vector<std::string> Names(const std::vector<FoundFile>& found) {
    std::vector<std::string> names;
    for (const FoundFile& file : found) {
        names.push_back(file.Name);
    }
    return names;
}

// The last part of the 8.3 path the file system gives for `path`.
std::string ShortNameOf(const std::string& path) {
    char buffer[MAX_PATH];
    // On success the length leaves out the closing zero, so it is exactly the length of the text;
    // 0 means the call failed.
    const DWORD length = GetShortPathNameA(path.c_str(), buffer, sizeof buffer);
    EXPECT_GT(length, 0u);
    const std::string shortPath(buffer, length);
    return shortPath.substr(shortPath.find_last_of('\\') + 1);
}

// Each test gets a fresh fixture and so a folder of its own, which lets tests reuse names such as
// bootlog.txt. The text in log has CR LF line ends, so any translation of line ends would show up
// in the size or the contents.
class WindowsFiles : public ::testing::Test {
  protected:
    TempDir dir;
    const std::string log = "[0013F5D6] Loading Device = C:\\WINDOWS\\HIMEM.SYS\r\nLoadSuccess\r\n";
};

TEST_F(WindowsFiles, HiddenAndSystemFileOpensListsAndReadsLikeAPlainOne) {
    // Attributes is what the test sets, Listed what the listing must report apart from the archive
    // bit: read-only 1, hidden 2 and system 4, so all three together make 0x07.
    struct Case {
        DWORD Attributes;
        std::uint8_t Listed;
    };
    const Case cases[] = {
        {FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE, 0x06},
        {FILE_ATTRIBUTE_HIDDEN, 0x02},
        {FILE_ATTRIBUTE_SYSTEM, 0x04},
        {FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM, 0x07},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Attributes);
        const std::string path = dir.Write("BOOTLOG.TXT", log);
        SetAttributes(path, c.Attributes);

        NativeFile file;
        // Stops the test on failure, since everything after it needs an open file.
        ASSERT_EQ(OpenFile(path, AccessMode::ReadOnlyExclusive, file), 0);
        std::int64_t size = 0;
        EXPECT_EQ(file.Size(size), 0);
        EXPECT_EQ(size, static_cast<std::int64_t>(log.size()));
        EXPECT_EQ(ReadAll(file), log);
        // Reading the whole text a second time proves that the position really went back to the
        // first byte.
        EXPECT_EQ(file.SeekToStart(), 0);
        EXPECT_EQ(ReadAll(file), log);
        EXPECT_EQ(file.Close(), 0);

        const auto found = Find(path);
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0].Name, "BOOTLOG.TXT");
        // The archive bit is masked out here and checked on its own below, only for the row that
        // set it.
        EXPECT_EQ(found[0].Attributes & ~Archive, c.Listed);
        if ((c.Attributes & FILE_ATTRIBUTE_ARCHIVE) != 0) {
            EXPECT_EQ(found[0].Attributes & Archive, Archive);
        }
        EXPECT_EQ(found[0].Size, static_cast<std::int64_t>(log.size()));

        // Every row sets the hidden or the system bit, so skipping such files must leave nothing.
        EXPECT_TRUE(Find(path, HiddenAndSystem::Skipped).empty())
            << "hidden and system files only on request";
        // The next turn writes the same name again, and Windows refuses a plain replacement of a
        // hidden, system or read-only file.
        SetAttributes(path, FILE_ATTRIBUTE_NORMAL);
    }
}

TEST_F(WindowsFiles, ListingReportsReadOnlyArchiveAndFoldersButNeverTheDotEntries) {
    SetAttributes(dir.Write("locked.txt", "x"), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE);
    SetAttributes(dir.Write("plain.txt", "x"), FILE_ATTRIBUTE_NORMAL);
    ASSERT_TRUE(CreateDirectoryA(dir.File("sub").c_str(), nullptr));

    const auto found = Find(dir.File("*"));
    // The system's own search also returns "." and ".." for "*", so a count of exactly three
    // proves that both were left out.
    ASSERT_EQ(found.size(), 3u) << ::testing::PrintToString(Names(found));
    for (const FoundFile& file : found) {
        SCOPED_TRACE(file.Name);
        if (file.Name == "locked.txt") {
            // Read-only 0x01 plus archive 0x20. The archive bit can be compared here because the
            // test set it.
            EXPECT_EQ(file.Attributes, 0x21);
        } else if (file.Name == "plain.txt") {
            EXPECT_EQ(file.Attributes & ~Archive, 0x00);
        } else {
            EXPECT_EQ(file.Name, "sub");
            // 0x10 is the directory bit; other bits the system may add to a folder are ignored.
            EXPECT_EQ(file.Attributes & 0x10, 0x10);
        }
    }
    SetAttributes(dir.File("locked.txt"), FILE_ATTRIBUTE_NORMAL);  // so the folder can go
}

TEST_F(WindowsFiles, WildcardsFollowTheSharedRulesWhateverTheSystemAddsToThem) {
    for (const char* name : {"a.txt", "ab.txt", "abc.txt", "README", "b.log"}) {
        dir.Write(name, "x");
    }
    struct Case {
        const char* Pattern;
        std::vector<std::string> Names;
    };
    // Case does not matter, "?" stands for exactly one character, so "a?.txt" takes neither
    // "a.txt" nor "abc.txt", and "*.*" also takes a name without a dot. The expected names are in
    // byte order, capitals before small letters.
    const Case cases[] = {
        {"*.TXT", {"a.txt", "ab.txt", "abc.txt"}},
        // The system's own matching would let "?" match nothing and take "a.txt" too.
        {"a?.txt", {"ab.txt"}},
        {"*.*", {"README", "a.txt", "ab.txt", "abc.txt", "b.log"}},
        {"readme", {"README"}},
        {"nothing.*", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Pattern);
        auto names = Names(Find(dir.File(c.Pattern)));
        // Puts the names into the order of the expected lists, since the listing promises none.
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, c.Names);
    }
}

TEST_F(WindowsFiles, LongNameListsTheShortNameTheFileSystemKeeps) {
    const std::string longName = "A Very Long File Name.txt";
    const std::string path = dir.Write(longName, log);
    // Asked of the system directly, so the listing is compared with a source other than itself.
    const std::string shortName = ShortNameOf(path);

    auto found = Find(path);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].Name, longName);
    if (shortName == longName) {
        // A volume without 8.3 names (they can be switched off on NTFS).
        EXPECT_EQ(found[0].ShortName, "");
    } else {
        EXPECT_EQ(found[0].ShortName, shortName);
        // Eight characters, a dot and three more make 12 at most. The '~' checked next marks a
        // name the system made up by shortening.
        EXPECT_LE(shortName.size(), 12u);
        EXPECT_NE(shortName.find('~'), std::string::npos);
        // The short name finds the same file.
        found = Find(dir.File(shortName));
        ASSERT_EQ(found.size(), 1u);
        // Even when searched by its short name, the file is reported under its long one, with the
        // short name beside it.
        EXPECT_EQ(found[0].Name, longName);
        EXPECT_EQ(found[0].ShortName, shortName);
    }

    // A name that is already 8.3, in either case, has no separate short name.
    for (const char* name : {"SHORT.TXT", "bootlog.txt"}) {
        const auto plain = Find(dir.Write(name, "x"));
        ASSERT_EQ(plain.size(), 1u);
        EXPECT_EQ(plain[0].Name, name);
        EXPECT_EQ(plain[0].ShortName, "");
    }
}

TEST_F(WindowsFiles, ExclusiveOpenShutsOutEveryOtherOpenUntilClosed) {
    const std::string path = dir.Write("bootlog.txt", log);
    NativeFile first;
    ASSERT_EQ(OpenFile(path, AccessMode::ReadOnlyExclusive, first), 0);

    NativeFile second;
    // Windows reports a sharing violation here, which FileErrorCode turns into 5, the same code as
    // for denied access.
    EXPECT_EQ(OpenFile(path, AccessMode::ReadOnlyExclusive, second), 5);
    EXPECT_EQ(OpenFile(path, AccessMode::WriteShared, second), 5);
    // A failed open must leave the object closed; the same object is used again for the open that
    // succeeds at the end.
    EXPECT_FALSE(second.IsOpen());
    // Any other program's open, however much it shares, fails too.
    const HANDLE other = CreateFileA(path.c_str(), GENERIC_READ,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                     nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_EQ(other, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));

    // Closing the first file must be enough to free it: the next open succeeds with nothing else
    // changed.
    EXPECT_EQ(first.Close(), 0);
    EXPECT_EQ(OpenFile(path, AccessMode::ReadOnlyExclusive, second), 0);
}

TEST_F(WindowsFiles, ExclusiveOpenFailsWhileAnotherProgramHasTheFileOpen) {
    const std::string path = dir.Write("bootlog.txt", log);
    // The other program's sharing makes no difference. With 0 it shuts everyone out itself; with
    // reading and writing shared, the exclusive open still fails, because it tolerates no access
    // that is already there.
    for (const DWORD share : {DWORD{0}, DWORD{FILE_SHARE_READ | FILE_SHARE_WRITE}}) {
        const HANDLE other =
            CreateFileA(path.c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(other, INVALID_HANDLE_VALUE);
        NativeFile file;
        EXPECT_EQ(OpenFile(path, AccessMode::ReadOnlyExclusive, file), 5) << share;
        // Must happen before the next turn, or this handle, opened without sharing, would make the
        // second CreateFileA fail.
        CloseHandle(other);
    }
}

TEST_F(WindowsFiles, SharedReadersShareTheFileWithEachOtherOnly) {
    const std::string path = dir.Write("bootlog.txt", log);
    NativeFile first;
    ASSERT_EQ(OpenFile(path, AccessMode::ReadShared, first), 0);
    NativeFile second;
    EXPECT_EQ(OpenFile(path, AccessMode::ReadShared, second), 0);
    EXPECT_EQ(second.Close(), 0);
    // No writer and no exclusive reader while a shared reader reads.
    NativeFile other;
    EXPECT_EQ(OpenFile(path, AccessMode::ReadOnlyExclusive, other), 5);
    EXPECT_EQ(OpenFile(path, AccessMode::WriteShared, other), 5);
    // The question is asked per access mode: the same open reader stands in the way of a writer
    // but not of another shared reader.
    EXPECT_TRUE(HeldByAnotherOpen(path, AccessMode::WriteShared));
    EXPECT_FALSE(HeldByAnotherOpen(path, AccessMode::ReadShared));
    EXPECT_EQ(first.Close(), 0);

    // Nor a shared reader while a writer writes.
    NativeFile writer;
    ASSERT_EQ(OpenFile(path, AccessMode::WriteShared, writer), 0);
    EXPECT_EQ(OpenFile(path, AccessMode::ReadShared, other), 5);
    EXPECT_TRUE(HeldByAnotherOpen(path, AccessMode::ReadShared));
    EXPECT_EQ(writer.Close(), 0);
    // With the writer gone the shared read succeeds, so the refusal above came from the writer
    // alone.
    EXPECT_EQ(OpenFile(path, AccessMode::ReadShared, other), 0);
}

TEST_F(WindowsFiles, SharedWriteAppendsAtTheEndWhileOthersReadAndWrite) {
    const std::string path = dir.Write("export.txt", "ab");
    NativeFile file;
    ASSERT_EQ(OpenFile(path, AccessMode::WriteShared, file), 0);
    NativeFile secondWriter;
    EXPECT_EQ(OpenFile(path, AccessMode::WriteShared, secondWriter), 0);

    // This open has to share both reading and writing, because the two writers already hold the
    // file; with less sharing Windows would refuse it.
    const HANDLE other =
        CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(other, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    // A new handle starts at offset 0, where the write would replace "ab" instead of following it.
    SetFilePointer(other, 0, nullptr, FILE_END);
    ASSERT_TRUE(WriteFile(other, "XYZ", 3, &written, nullptr));

    // The file held 2 bytes when it was opened and holds 5 now. WriteAtEnd has to look for the end
    // at the time of the write; using the earlier end would overwrite "XYZ".
    EXPECT_EQ(file.WriteAtEnd("12\r\n", 4), 0);
    EXPECT_EQ(secondWriter.WriteAtEnd("3", 1), 0);
    std::int64_t size = 0;
    EXPECT_EQ(file.Size(size), 0);
    // 2 bytes at first, 3 from the other handle, then 4 and 1 from the two writers.
    EXPECT_EQ(size, 10);

    char buffer[4];
    // Starts at a value no read of four bytes can give, so the check for 0 shows that a failed
    // read sets it.
    std::size_t got = 99;
    EXPECT_EQ(file.Read(buffer, sizeof buffer, got), 5) << "a write-only file cannot be read";
    EXPECT_EQ(got, 0u);
    CloseHandle(other);
    EXPECT_EQ(file.Close(), 0);
    EXPECT_EQ(secondWriter.Close(), 0);
    EXPECT_EQ(TempDir::Read(path), "abXYZ12\r\n3");
}

TEST_F(WindowsFiles, ExclusiveReadOnlyFileRefusesWrites) {
    const std::string path = dir.Write("bootlog.txt", log);
    NativeFile file;
    ASSERT_EQ(OpenFile(path, AccessMode::ReadOnlyExclusive, file), 0);
    // The write must be refused with a code, and the contents read back after closing must be
    // unchanged.
    EXPECT_EQ(file.WriteAtEnd("x", 1), 5);
    EXPECT_EQ(file.Close(), 0);
    EXPECT_EQ(TempDir::Read(path), log);
}

TEST_F(WindowsFiles, FailedOpensReportTheirCodesAndCreateNothing) {
    ASSERT_TRUE(CreateDirectoryA(dir.File("folder").c_str(), nullptr));
    struct Case {
        std::string Path;
        int Code;
    };
    // A missing file gives 2 but a missing folder on the way to it gives 3, so a caller can tell
    // the two apart.
    const Case cases[] = {
        {dir.File("missing.txt"), 2},
        {dir.File("no folder\\missing.txt"), 3},
        {dir.File("folder"), 5},  // a directory is not a file
        {dir.File("bad<name>.txt"),
         static_cast<int>(ERROR_INVALID_NAME)},  // keeps its own number, 123
    };
    for (const Case& c : cases) {
        // Both modes must fail alike, which matters most for writing, where an open could
        // otherwise create the missing file.
        for (const AccessMode mode : {AccessMode::ReadOnlyExclusive, AccessMode::WriteShared}) {
            SCOPED_TRACE(c.Path + (mode == AccessMode::WriteShared ? " shared" : " exclusive"));
            NativeFile file;
            EXPECT_EQ(OpenFile(c.Path, mode, file), c.Code);
            EXPECT_FALSE(file.IsOpen());
        }
    }
    // Checked after both modes were tried, so neither of them left a new file behind.
    EXPECT_EQ(GetFileAttributesA(dir.File("missing.txt").c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST_F(WindowsFiles, CreateEmptyFileReplacesTheFileAndLeavesItClosed) {
    const std::string path = dir.Write("export.txt", "old contents");
    ASSERT_EQ(CreateEmptyFile(path), 0);
    NativeFile file;
    // An exclusive open fails while any other handle is open, so its success proves that
    // CreateEmptyFile closed its own.
    ASSERT_EQ(OpenFile(path, AccessMode::ReadOnlyExclusive, file), 0) << "left open";
    // Starts at -1 so that the 0 checked below must have come from Size.
    std::int64_t size = -1;
    EXPECT_EQ(file.Size(size), 0);
    EXPECT_EQ(size, 0);
    EXPECT_EQ(file.Close(), 0);

    // A hidden and system file is emptied too (Windows refuses a plain replacement).
    const std::string hidden = dir.Write("hidden.txt", "old contents");
    SetAttributes(hidden, FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
    ASSERT_EQ(CreateEmptyFile(hidden), 0);
    EXPECT_EQ(TempDir::Read(hidden), "");
    SetAttributes(hidden, FILE_ATTRIBUTE_NORMAL);

    ASSERT_EQ(CreateEmptyFile(dir.File("new.txt")), 0);
    EXPECT_EQ(Find(dir.File("new.txt")).size(), 1u);

    ASSERT_TRUE(CreateDirectoryA(dir.File("folder").c_str(), nullptr));
    // The codes match those of OpenFile: 5 for a folder in the file's place, 3 for a missing
    // folder on the path.
    EXPECT_EQ(CreateEmptyFile(dir.File("folder")), 5);
    EXPECT_EQ(CreateEmptyFile(dir.File("no folder\\new.txt")), 3);
}

// A log is found as the system finds names: in any case, never a folder.
TEST_F(WindowsFiles, ExistingFileFoundFindsFilesInAnyCaseButNoFolder) {
    dir.Write("BOOTLOG.TXT", log);
    ASSERT_TRUE(CreateDirectoryA(dir.File("Logs").c_str(), nullptr));
    EXPECT_TRUE(ExistingFileFound(dir.File("BOOTLOG.TXT")));
    EXPECT_TRUE(ExistingFileFound(dir.File("bootlog.txt")));
    // The whole name has to match; the beginning of an existing name is not enough.
    EXPECT_FALSE(ExistingFileFound(dir.File("bootlog.tx")));
    // The name matches the folder "Logs" apart from case, so it is refused for being a folder and
    // not for being absent.
    EXPECT_FALSE(ExistingFileFound(dir.File("logs")));
    EXPECT_FALSE(ExistingFileFound(dir.File("missing\\bootlog.txt")));
}

TEST_F(WindowsFiles, WorkingDirectoryIsWhereRelativeNamesAreFound) {
    // The working directory belongs to the whole process, so it is saved here and put back at the
    // end for the tests that follow.
    char saved[MAX_PATH];
    ASSERT_GT(GetCurrentDirectoryA(sizeof saved, saved), 0u);
    dir.Write("relative.txt", log);

    ASSERT_TRUE(SetWorkingDirectory(dir.Path().string()));
    EXPECT_EQ(Names(Find("relative.txt")), std::vector<std::string>{"relative.txt"});
    NativeFile file;
    EXPECT_EQ(OpenFile("relative.txt", AccessMode::ReadOnlyExclusive, file), 0);
    EXPECT_EQ(file.Close(), 0);

    EXPECT_FALSE(SetWorkingDirectory(dir.File("no such folder")));
    EXPECT_EQ(Names(Find("relative.txt")), std::vector<std::string>{"relative.txt"})
        << "a failed change keeps the directory";

    // Also takes the process out of the temporary folder, which Windows will not remove while it
    // is the working directory.
    ASSERT_TRUE(SetWorkingDirectory("C:\\"));
    char now[MAX_PATH];
    GetCurrentDirectoryA(sizeof now, now);
    EXPECT_STREQ(now, "C:\\");
    EXPECT_TRUE(Find("relative.txt").empty());

    SetCurrentDirectoryA(saved);
}

TEST(Win32Errors, MapOntoTheFileCodesAndNeverOntoAnotherMessage) {
    // Denied access, sharing and lock conflicts and several device and network errors all become
    // 5, while errors without a file code of their own, such as 112 and 123, keep their number.
    // ERROR_SUCCESS becomes ERROR_GEN_FAILURE because 0 means success to callers: a failed call
    // that left no error must not look like one that worked.
    const struct {
        DWORD Error;
        int Code;
    } cases[] = {
        {ERROR_FILE_NOT_FOUND, 2}, {ERROR_PATH_NOT_FOUND, 3},    {ERROR_TOO_MANY_OPEN_FILES, 4},
        {ERROR_ACCESS_DENIED, 5},  {ERROR_SHARING_VIOLATION, 5}, {ERROR_LOCK_VIOLATION, 5},
        {ERROR_READ_FAULT, 5},     {ERROR_DUP_NAME, 5},          {ERROR_NETWORK_BUSY, 5},
        {ERROR_INVALID_NAME, 123}, {ERROR_DISK_FULL, 112},       {ERROR_SUCCESS, ERROR_GEN_FAILURE},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FileErrorCode(c.Error), c.Code) << c.Error;
    }
}

}  // namespace
}  // namespace quorvane::platform
