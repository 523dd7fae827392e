// SPDX-License-Identifier: MIT

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "model/DirEntry.h"
#include "model/ErrorCodes.h"
#include "platform/FileSystem.h"
#include "platform/posix/Paths.h"
#include "support/TempDir.h"
#include "support/TimeZone.h"

namespace quorvane::platform {
namespace {

namespace fs = std::filesystem;

// Runs the file functions against real files in a temporary directory and checks result codes,
// reported names and file contents. A test first lays out files and folders through the fixture's
// directory, then opens, searches or creates by name, often in another case than on disk.
// GoogleTest builds a new fixture for each test, so no test sees another's files. The descriptor
// limit, the working directory and the time zone belong to the whole process, so a test that
// changes one does so only for a limited stretch. Several tests need a file system that tells
// upper from lower case.
class FileSystemPosix : public ::testing::Test {
  protected:
    test::TempDir dir;

    // Creates missing parents as well, so "Windows/System" makes both levels, and a folder that
    // already exists is no error.
    std::string Folder(const std::string& name) const {
        fs::create_directories(dir.Path() / name);
        return dir.File(name);
    }

    // The file object is local, so callers get only the result code. Tests that go on to use the
    // open file call OpenFile themselves.
    int Open(const std::string& path, AccessMode mode = AccessMode::ReadOnlyExclusive) {
        NativeFile file;
        return OpenFile(path, mode, file);
    }

    // Returns the hits keyed by name. The map sorts them by byte value, so expected lists don't
    // depend on the order in which the directory is read: ".hidden.txt" comes first, then "B.TXT",
    // then "a.txt".
    std::map<std::string, FoundFile> Find(const std::string& pattern, HiddenAndSystem hidden) {
        std::vector<FoundFile> found;
        FindFiles(pattern, hidden, found);
        std::map<std::string, FoundFile> byName;
        for (FoundFile& f : found) {
            EXPECT_TRUE(f.ShortName.empty());
            byName[f.Name] = f;
        }
        // A repeated name overwrites its map entry, so the map would end up smaller than the list.
        EXPECT_EQ(byName.size(), found.size()) << "a file reported twice";
        return byName;
    }

    static std::vector<std::string> Names(const std::map<std::string, FoundFile>& found) {
        std::vector<std::string> names;
        for (const auto& [name, file] : found) {
            names.push_back(name);
        }
        return names;
    }
};

TEST_F(FileSystemPosix, OpenFailuresMapToTheProgramsCodes) {
    dir.Write("present.txt", "x");
    Folder("folder");
    struct Case {
        std::string Path;
        int Code;
    };
    // A missing last part gives FileNotFound, while a missing or unusable folder before it gives
    // PathNotFound. A folder where a file is wanted gives AccessDenied, and an empty path counts
    // as a missing file.
    const Case cases[] = {
        {dir.File("missing.txt"), error::FileNotFound},
        {dir.File("missing") + "/bootlog.txt", error::PathNotFound},
        {dir.File("missing") + "/deeper/bootlog.txt", error::PathNotFound},
        {dir.File("present.txt") + "/bootlog.txt", error::PathNotFound},  // a file on the way
        {dir.File("folder"), error::AccessDenied},
        {"", error::FileNotFound},
    };
    for (const Case& c : cases) {
        // The codes must not depend on the access mode, even though reading ignores case and
        // writing does not.
        for (const AccessMode mode : {AccessMode::ReadOnlyExclusive, AccessMode::WriteShared}) {
            EXPECT_EQ(Open(c.Path, mode), c.Code) << c.Path;
        }
    }
    EXPECT_EQ(CreateEmptyFile(dir.File("missing") + "/new.txt"), error::PathNotFound);
    EXPECT_EQ(CreateEmptyFile(dir.File("folder")), error::AccessDenied);
}

TEST_F(FileSystemPosix, ErrnoMapping) {
    Folder("folder");
    EXPECT_EQ(posix::ErrorFromErrno(EMFILE, ""), error::TooManyOpenFiles);
    EXPECT_EQ(posix::ErrorFromErrno(ENFILE, ""), error::TooManyOpenFiles);
    EXPECT_EQ(posix::ErrorFromErrno(EACCES, ""), error::AccessDenied);
    EXPECT_EQ(posix::ErrorFromErrno(EWOULDBLOCK, ""), error::AccessDenied);
    EXPECT_EQ(posix::ErrorFromErrno(ENOTDIR, ""), error::PathNotFound);
    // ENOENT alone doesn't say which part of the path is missing, so the path is passed along: the
    // same errno gives a different code depending on whether the parent folder exists.
    EXPECT_EQ(posix::ErrorFromErrno(ENOENT, dir.File("folder") + "/x"), error::FileNotFound);
    EXPECT_EQ(posix::ErrorFromErrno(ENOENT, dir.File("nofolder") + "/x"), error::PathNotFound);
    EXPECT_EQ(posix::ErrorFromErrno(ENOSPC, ""), ENOSPC);  // others keep their number
    EXPECT_EQ(ErrorMessage(posix::ErrorFromErrno(ENOSPC, "")),
              "Unknown Error Posted : " + std::to_string(ENOSPC));
    // Numbers that would read as one of the program's own codes are not kept.
    EXPECT_EQ(posix::ErrorFromErrno(EROFS, ""), error::AccessDenied);
    EXPECT_EQ(posix::ErrorFromErrno(ENOLCK, ""), error::AccessDenied);
}

TEST_F(FileSystemPosix, TooManyOpenFiles) {
    const std::string path = dir.Write("log.txt", "x");
    std::vector<NativeFile> files;
    int code = 0;
    // Shared writers, so that each open succeeds until descriptors run out; the limit
    // is lowered for the duration so this stays quick.
    rlimit saved{};
    ::getrlimit(RLIMIT_NOFILE, &saved);
    // Copying the saved limits keeps the hard limit as it was. Only the soft one drops, so it can
    // be raised again without privileges.
    rlimit low = saved;
    low.rlim_cur = 64;
    ::setrlimit(RLIMIT_NOFILE, &low);
    // A hundred attempts exceed the limit of 64, so an open has to fail before the loop runs out.
    // The first failing code ends the loop and is the one checked.
    for (int i = 0; i < 100 && code == 0; ++i) {
        files.emplace_back();
        code = OpenFile(path, AccessMode::WriteShared, files.back());
    }
    // The files are dropped and the limit is restored before the result is checked, so the
    // reporting doesn't run under the low limit.
    files.clear();
    ::setrlimit(RLIMIT_NOFILE, &saved);
    EXPECT_EQ(code, error::TooManyOpenFiles);
}

TEST_F(FileSystemPosix, NativeFileReadsSizesSeeksAndWrites) {
    const std::string path = dir.Write("data.bin", "0123456789");
    NativeFile file;
    ASSERT_EQ(OpenFile(path, AccessMode::ReadOnlyExclusive, file), 0);
    std::int64_t size = 0;
    EXPECT_EQ(file.Size(size), 0);
    EXPECT_EQ(size, 10);
    char buffer[16] = {};
    std::size_t got = 0;
    EXPECT_EQ(file.Read(buffer, 4, got), 0);
    EXPECT_EQ(std::string(buffer, got), "0123");
    // Asking for more than is left is no error: 16 bytes are requested, 6 remain, and got says 6.
    EXPECT_EQ(file.Read(buffer, 16, got), 0);
    EXPECT_EQ(std::string(buffer, got), "456789");
    // At the end of the file the code is still 0, so a reading loop has to stop on a count of 0.
    EXPECT_EQ(file.Read(buffer, 16, got), 0);
    EXPECT_EQ(got, 0u);
    EXPECT_EQ(file.SeekToStart(), 0);
    EXPECT_EQ(file.Read(buffer, 2, got), 0);
    EXPECT_EQ(std::string(buffer, got), "01");
    EXPECT_NE(file.WriteAtEnd("x", 1), 0);  // open for reading only

    // Moving hands the open file over and leaves the source closed, so one object at a time holds
    // it.
    NativeFile moved = std::move(file);
    EXPECT_FALSE(file.IsOpen());
    EXPECT_TRUE(moved.IsOpen());
    EXPECT_EQ(moved.Close(), 0);
    EXPECT_FALSE(moved.IsOpen());

    NativeFile writer;
    ASSERT_EQ(OpenFile(path, AccessMode::WriteShared, writer), 0);
    // Opening for writing keeps the ten bytes already there, and the two new ones follow them.
    EXPECT_EQ(writer.WriteAtEnd("AB", 2), 0);
    EXPECT_EQ(writer.Close(), 0);
    EXPECT_EQ(test::TempDir::Read(path), "0123456789AB");
}

TEST_F(FileSystemPosix, NamesMissingAsGivenAreFoundIgnoringCase) {
    dir.Write("BOOTLOG.TXT", "log");
    Folder("Windows/System");
    dir.Write("Windows/System/Setup.Log", "setup");

    EXPECT_EQ(Open(dir.File("bootlog.txt")), 0);
    EXPECT_EQ(Open(dir.File("WINDOWS/system/SETUP.LOG")), 0);
    // Each part of the path is corrected on its own, folders as well as the file name.
    EXPECT_EQ(posix::ResolveIgnoringCase(dir.File("windows/SYSTEM/setup.log")),
              dir.File("Windows/System/Setup.Log"));
    // What cannot be found keeps its given case from there on.
    EXPECT_EQ(posix::ResolveIgnoringCase(dir.File("windows/nothing/setup.log")),
              dir.File("Windows/nothing/setup.log"));
    EXPECT_EQ(Open(dir.File("windows/nothing/setup.log")), error::PathNotFound);
    // Here both folders are found ignoring case, so only the file is missing, unlike the line
    // above, where a folder is.
    EXPECT_EQ(Open(dir.File("windows/system/other.log")), error::FileNotFound);
}

TEST_F(FileSystemPosix, SeveralCaseMatchesCountAsNoneButAnExactNameWins) {
    // These two names must be separate files, as must the two folders below, or there would be no
    // double match to test.
    dir.Write("Log.txt", "one");
    dir.Write("LOG.TXT", "two");
    Folder("Data");
    Folder("DATA");
    dir.Write("Data/x.txt", "x");

    EXPECT_EQ(Open(dir.File("log.txt")), error::FileNotFound);
    EXPECT_EQ(Open(dir.File("LOG.TXT")), 0);
    // "data" fits both folders, so the path fails there, even though only one of them holds x.txt.
    EXPECT_EQ(Open(dir.File("data/x.txt")), error::PathNotFound);
    // The exact folder name settles the first part, and the file name then has a single match.
    EXPECT_EQ(Open(dir.File("Data/X.TXT")), 0);
    EXPECT_TRUE(Find(dir.File("log.txt"), HiddenAndSystem::Listed).empty());
}

// A file to write is the very file named: another whose name differs only in case is
// neither emptied nor opened for writing. A log to read is still found ignoring case.
TEST_F(FileSystemPosix, CreatingAndWritingUseExactlyTheNameGiven) {
    dir.Write("EXPORT.TXT", "old");
    EXPECT_EQ(CreateEmptyFile(dir.File("export.txt")), 0);
    EXPECT_EQ(test::TempDir::Read(dir.File("EXPORT.TXT")), "old");
    EXPECT_EQ(fs::file_size(dir.Path() / "export.txt"), 0u);

    EXPECT_EQ(CreateEmptyFile(dir.File("New.Txt")), 0);
    EXPECT_TRUE(fs::exists(dir.Path() / "New.Txt"));
    // Even with hidden entries listed, "*" doesn't report "." and "..". Both spellings of the
    // export file appear, which shows that a second file was created.
    EXPECT_EQ(Names(Find(dir.File("*"), HiddenAndSystem::Listed)),
              (std::vector<std::string>{"EXPORT.TXT", "New.Txt", "export.txt"}));

    dir.Write("Only.txt", "old");
    // Opening for writing doesn't create a missing file either: the result is FileNotFound, not a
    // new ONLY.TXT.
    EXPECT_EQ(Open(dir.File("ONLY.TXT"), AccessMode::WriteShared), error::FileNotFound);
    EXPECT_EQ(Open(dir.File("Only.txt"), AccessMode::WriteShared), 0);
    EXPECT_EQ(Open(dir.File("ONLY.TXT")), 0);
    EXPECT_EQ(test::TempDir::Read(dir.File("Only.txt")), "old");
}

// Whether a name finds a file as a log is opened: ignoring case, never a folder.
TEST_F(FileSystemPosix, ExistingFileFoundLooksAsOpeningALogDoes) {
    dir.Write("BOOTLOG.TXT", "log");
    Folder("Logs");
    EXPECT_TRUE(ExistingFileFound(dir.File("BOOTLOG.TXT")));
    EXPECT_TRUE(ExistingFileFound(dir.File("bootlog.txt")));
    EXPECT_FALSE(ExistingFileFound(dir.File("bootlog.tx")));
    // The name does match the folder Logs when case is ignored, so it is the kind of entry that
    // makes this false.
    EXPECT_FALSE(ExistingFileFound(dir.File("logs")));
    EXPECT_FALSE(ExistingFileFound(dir.File("missing/bootlog.txt")));
}

TEST_F(FileSystemPosix, FindFilesMatchesWildcardsAndReportsAttributes) {
    dir.Write("a.txt", "aaa");
    dir.Write("B.TXT", "bb");
    dir.Write("c.log", "c");
    dir.Write(".hidden.txt", "hhhh");
    Folder("sub.txt");
    ::chmod(dir.File("B.TXT").c_str(), 0444);

    // Folders are matched by name like files, so sub.txt is listed. The name with a leading dot
    // counts as hidden and is left out.
    EXPECT_EQ(Names(Find(dir.File("*.txt"), HiddenAndSystem::Skipped)),
              (std::vector<std::string>{"B.TXT", "a.txt", "sub.txt"}));
    const auto all = Find(dir.File("*.TXT"), HiddenAndSystem::Listed);
    EXPECT_EQ(Names(all), (std::vector<std::string>{".hidden.txt", "B.TXT", "a.txt", "sub.txt"}));
    EXPECT_EQ(all.at("a.txt").Attributes, 0);
    EXPECT_EQ(all.at("a.txt").Size, 3);
    EXPECT_EQ(all.at("B.TXT").Attributes, attrib::ReadOnly);  // also for the superuser
    EXPECT_EQ(all.at(".hidden.txt").Attributes, attrib::Hidden);
    EXPECT_EQ(all.at(".hidden.txt").Size, 4);
    EXPECT_EQ(all.at("sub.txt").Attributes, attrib::Directory);

    EXPECT_EQ(Names(Find(dir.File("?.LOG"), HiddenAndSystem::Skipped)),
              (std::vector<std::string>{"c.log"}));
    EXPECT_EQ(Names(Find(dir.File("*"), HiddenAndSystem::Skipped)),
              (std::vector<std::string>{"B.TXT", "a.txt", "c.log", "sub.txt"}));
    EXPECT_TRUE(Find(dir.File("*.doc"), HiddenAndSystem::Listed).empty());
    // Searching a folder that doesn't exist gives an empty list, the same as a search without
    // matches.
    EXPECT_TRUE(Find(dir.File("nowhere") + "/*", HiddenAndSystem::Listed).empty());
}

TEST_F(FileSystemPosix, FindFilesWithoutWildcardFindsTheOneFile) {
    dir.Write("BOOTLOG.TXT", "12345");
    dir.Write(".hidden", "");
    Folder("Sub");
    dir.Write("Sub/inner.txt", "");

    const auto one = Find(dir.File("bootlog.txt"), HiddenAndSystem::Skipped);
    // The name comes back as it is on disk, not as it was asked for, and without its folder, as
    // the next search shows.
    EXPECT_EQ(Names(one), (std::vector<std::string>{"BOOTLOG.TXT"}));
    EXPECT_EQ(one.at("BOOTLOG.TXT").Size, 5);
    EXPECT_EQ(Names(Find(dir.File("sub/INNER.TXT"), HiddenAndSystem::Skipped)),
              (std::vector<std::string>{"inner.txt"}));
    EXPECT_TRUE(Find(dir.File(".hidden"), HiddenAndSystem::Skipped).empty());
    EXPECT_EQ(Find(dir.File(".hidden"), HiddenAndSystem::Listed).size(), 1u);
    EXPECT_TRUE(Find(dir.File("missing.txt"), HiddenAndSystem::Listed).empty());
    // Both names exist in every folder, yet asking for them directly reports nothing.
    EXPECT_TRUE(Find(dir.File("Sub") + "/.", HiddenAndSystem::Listed).empty());
    EXPECT_TRUE(Find(dir.File("Sub") + "/..", HiddenAndSystem::Listed).empty());

    // Found files are added to what the list already holds.
    std::vector<FoundFile> found(1);
    // The list starts with one blank entry, so a hit makes two, and the later search without a hit
    // must leave it at two.
    FindFiles(dir.File("bootlog.txt"), HiddenAndSystem::Skipped, found);
    EXPECT_EQ(found.size(), 2u);
    FindFiles(dir.File("missing.txt"), HiddenAndSystem::Skipped, found);
    EXPECT_EQ(found.size(), 2u);
}

using test::TimeZone;

TEST_F(FileSystemPosix, TheModificationTimeIsInLocalTime) {
    const std::string path = dir.Write("BOOTLOG.TXT", "x");
    tm utc{};
    // tm counts years from 1900 and months from 0, so January is 0, while the expected values
    // below use 1.
    utc.tm_year = 2020 - 1900;
    utc.tm_mon = 0;
    utc.tm_mday = 9;
    utc.tm_hour = 22;
    utc.tm_min = 15;
    utc.tm_sec = 41;
    // The first entry is the access time, the second the modification time. timegm reads the parts
    // as UTC whatever the local zone is.
    const timespec times[2] = {{::timegm(&utc), 0}, {::timegm(&utc), 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);

    struct Case {
        const char* Zone;
        LocalDateTime Expected;
    };
    // In a POSIX zone string the number is what is added to local time to reach UTC, so "QRV-3"
    // lies ahead of it: 22:15 becomes 01:15 on the 10th. "QRV+5" gives 17:15.
    const Case cases[] = {
        {"UTC0", {2020, 1, 9, 22, 15, 41}},
        {"QRV-3", {2020, 1, 10, 1, 15, 41}},  // three hours east: the next day
        {"QRV+5", {2020, 1, 9, 17, 15, 41}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Zone);
        const TimeZone zone(c.Zone);
        // The search is repeated for each zone because the conversion to local time happens while
        // the file is being found.
        const FoundFile file = Find(path, HiddenAndSystem::Skipped).at("BOOTLOG.TXT");
        const LocalDateTime& m = file.Modified;
        EXPECT_EQ(m.Year, c.Expected.Year);
        EXPECT_EQ(m.Month, c.Expected.Month);
        EXPECT_EQ(m.Day, c.Expected.Day);
        EXPECT_EQ(m.Hour, c.Expected.Hour);
        EXPECT_EQ(m.Minute, c.Expected.Minute);
        EXPECT_EQ(m.Second, c.Expected.Second);
    }
}

TEST_F(FileSystemPosix, SetWorkingDirectoryMakesRelativeNamesWorkThere) {
    const fs::path before = fs::current_path();
    Folder("Logs");
    dir.Write("Logs/BOOTLOG.TXT", "x");
    EXPECT_TRUE(SetWorkingDirectory(dir.File("logs")));  // found ignoring case as well
    EXPECT_EQ(Open("bootlog.txt"), 0);
    EXPECT_EQ(Names(Find("*.txt", HiddenAndSystem::Listed)),
              (std::vector<std::string>{"BOOTLOG.TXT"}));
    EXPECT_FALSE(SetWorkingDirectory(dir.File("no-such-folder")));
    EXPECT_FALSE(SetWorkingDirectory(""));
    // The two failed calls must leave the directory as it was. The path also shows the folder's
    // spelling on disk, though "logs" was asked for.
    EXPECT_EQ(fs::current_path(), fs::path(dir.File("Logs")));
    // The checks above are EXPECT, not ASSERT, so a failing one doesn't skip this line and leave
    // later tests in the temporary folder.
    fs::current_path(before);
}

TEST_F(FileSystemPosix, NamesOutsideAsciiAreUtf8OnDiskAndCp1252InTheProgram) {
    // "Ünïcode.txt" stored by the system in UTF-8, named by the program in code page 1252.
    dir.Write(
        "\xC3\x9Cn\xC3\xAF"
        "code.txt",
        "x\r\n");
    // The literal is split because a hex escape takes in every hex digit after it, and the "c" of
    // "code" is one.
    const std::string programName = dir.File(
        "\xDCn\xEF"
        "code.txt");

    EXPECT_EQ(Open(programName), error::None);
    EXPECT_EQ(Open(dir.File("\xFCN\xEF"
                            "CODE.TXT")),
              error::FileNotFound)
        << "only A to Z fold; the accented letters must match as they are";
    // Only the N differs in case here, and it folds; both accented letters are given exactly.
    EXPECT_EQ(Open(dir.File("\xDCN\xEF"
                            "CODE.TXT")),
              error::None);

    EXPECT_EQ(Names(Find(dir.File("*.txt"), HiddenAndSystem::Skipped)),
              std::vector<std::string>{"\xDCn\xEF"
                                       "code.txt"});
    EXPECT_EQ(Names(Find(programName, HiddenAndSystem::Skipped)),
              std::vector<std::string>{"\xDCn\xEF"
                                       "code.txt"});

    // Byte 0x80 is the euro sign in code page 1252 but a control character in Latin-1, so this
    // name comes out right only through the code page's own table.
    ASSERT_EQ(CreateEmptyFile(dir.File("\x80uro.txt")), error::None);
    EXPECT_TRUE(fs::exists(dir.Path() / "\xE2\x82\xAC"
                                        "uro.txt"));
}

}  // namespace
}  // namespace quorvane::platform
