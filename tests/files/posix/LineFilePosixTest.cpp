// SPDX-License-Identifier: MIT

// Line file behaviour that needs a second process, a full device or a file limit.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "files/LineFile.h"
#include "support/LockHolder.h"
#include "support/TempDir.h"

namespace quorvane {
namespace {

// A child process that opens a file through its own LineFile, reports the result and
// keeps the file open until told to let go.
class ChildHoldingFile {
  public:
    ChildHoldingFile(const std::string& path, AccessMode mode) {
        if (::pipe(opened_) != 0 || ::pipe(release_) != 0) {
            ADD_FAILURE() << "pipe";
            return;
        }
        pid_ = ::fork();
        if (pid_ == 0) {
            LastError lastError;
            const FileNameText name(path);
            LineFile file(lastError, name, LogRecordLength, MayCreate::No);
            file.Open(mode);
            const char code = static_cast<char>(lastError.Code);
            char ignored = 0;
            (void)!::write(opened_[1], &code, 1);
            (void)!::read(release_[0], &ignored, 1);
            ::_exit(0);  // no test teardown in the child
        }
        ::close(opened_[1]);
        ::close(release_[0]);
        char code = -1;
        if (::read(opened_[0], &code, 1) != 1) {
            ADD_FAILURE() << "no report from the child";
        }
        openCode_ = code;
    }
    ~ChildHoldingFile() { Release(); }
    ChildHoldingFile(const ChildHoldingFile&) = delete;
    ChildHoldingFile& operator=(const ChildHoldingFile&) = delete;

    int OpenCode() const { return openCode_; }

    void Release() {
        if (pid_ <= 0) {
            return;
        }
        const char go = 1;
        (void)!::write(release_[1], &go, 1);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        ::close(opened_[0]);
        ::close(release_[1]);
        pid_ = -1;
    }

  private:
    int opened_[2] = {-1, -1};
    int release_[2] = {-1, -1};
    pid_t pid_ = -1;
    int openCode_ = -1;
};

class LineFilePosix : public ::testing::Test {
  protected:
    test::TempDir dir;
    LastError lastError;
    FileNameText name;
    LineFile file{lastError, name, LogRecordLength, MayCreate::Yes};
};

TEST_F(LineFilePosix, OpensHeldByAnotherProcessFollowTheSharingRules) {
    struct Case {
        AccessMode Held;
        AccessMode Wanted;
        int Code;
    };
    const Case cases[] = {
        {AccessMode::ReadOnlyExclusive, AccessMode::ReadOnlyExclusive, error::AccessDenied},
        {AccessMode::ReadOnlyExclusive, AccessMode::WriteShared, error::AccessDenied},
        {AccessMode::WriteShared, AccessMode::ReadOnlyExclusive, error::AccessDenied},
        {AccessMode::WriteShared, AccessMode::WriteShared, error::None},
        // Readers that share the file with other readers only.
        {AccessMode::ReadShared, AccessMode::ReadShared, error::None},
        {AccessMode::ReadShared, AccessMode::ReadOnlyExclusive, error::AccessDenied},
        {AccessMode::ReadOnlyExclusive, AccessMode::ReadShared, error::AccessDenied},
    };
    name.Assign(dir.Write("BOOTLOG.TXT", "line\r\n"));
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.Held) * 10 + static_cast<int>(c.Wanted));
        ChildHoldingFile child(dir.File("BOOTLOG.TXT"), c.Held);
        ASSERT_EQ(child.OpenCode(), 0);
        file.Open(c.Wanted);
        EXPECT_EQ(lastError.Code, c.Code);
        EXPECT_EQ(file.IsOpen(), c.Code == error::None);
        file.Close();

        EXPECT_EQ(platform::HeldByAnotherOpen(dir.File("BOOTLOG.TXT"), c.Wanted),
                  c.Code != error::None);

        child.Release();  // the lock goes with the other process's open
        file.Open(c.Wanted);
        EXPECT_EQ(lastError.Code, 0);
        file.Close();
        EXPECT_FALSE(platform::HeldByAnotherOpen(dir.File("BOOTLOG.TXT"), c.Wanted));
    }
}

TEST_F(LineFilePosix, ASharedReaderIsRefusedWhileAWriterLocksTheFileForItself) {
    const std::string path = dir.Write("bootlog.txt", "line\r\n");
    name.Assign(path);
    const test::LockHolder writer(path, LOCK_EX);
    file.Open(AccessMode::ReadShared);
    EXPECT_EQ(lastError.Code, error::AccessDenied);
    EXPECT_TRUE(platform::HeldByAnotherOpen(path, AccessMode::ReadShared));
}

TEST_F(LineFilePosix, AFileTheUserMayNotReadIsNotHeldByAnotherOpen) {
    const std::string path = dir.Write("bootlog.txt", "line\r\n");
    std::filesystem::permissions(path, std::filesystem::perms::none);
    // The check runs as an ordinary user, for the superuser may open anything.
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int dropped = ::setgid(65534) == 0 && ::setuid(65534) == 0 ? 0 : 1;
        ::_exit(dropped != 0                                                ? 2
                : platform::HeldByAnotherOpen(path, AccessMode::ReadShared) ? 1
                                                                            : 0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(LineFilePosix, AFailedWriteIsDeniedAndTheFileStaysOpen) {
    name.Assign("/dev/full");
    file.Open(AccessMode::WriteShared);
    ASSERT_EQ(lastError.Code, 0);
    file.SetRecord("no room");
    for (int attempt = 0; attempt < 2; ++attempt) {
        file.Append();
        EXPECT_EQ(lastError.Code, error::AccessDenied);
        EXPECT_TRUE(file.IsOpen());
    }
    file.Close();
    EXPECT_EQ(lastError.Code, 0);
}

TEST_F(LineFilePosix, TheAppendAfterAFailedOneWritesAtTheEnd) {
    // A child under a file size limit: the first Append would pass it and fails, having
    // written nothing, or having taken back the part that fitted; with the limit lifted
    // the next one is added at the end, as a line of its own.
    const rlim_t limits[] = {6, 7, 8, 15};  // space for none, 1, 2 and 9 of the 10 bytes
    for (const rlim_t room : limits) {
        SCOPED_TRACE(room);
        const std::string path = dir.Write("out.txt", "kept\r\n");
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::signal(SIGXFSZ, SIG_IGN);
            rlimit limit{};
            ::getrlimit(RLIMIT_FSIZE, &limit);
            const rlim_t hard = limit.rlim_max;
            limit.rlim_cur = room;
            ::setrlimit(RLIMIT_FSIZE, &limit);
            LastError childError;
            const FileNameText childName(path);
            LineFile out(childError, childName, ExportRecordLength, MayCreate::Yes);
            out.Open(AccessMode::WriteShared);
            out.SetRecord("too much");
            out.Append();
            const int first = childError.Code;
            const bool asBefore = std::filesystem::file_size(path) == 6;
            limit.rlim_cur = hard;
            ::setrlimit(RLIMIT_FSIZE, &limit);
            out.SetRecord("ok");
            out.Append();
            const int second = childError.Code;
            ::_exit(first == error::AccessDenied && asBefore && out.IsOpen() && second == 0 ? 0
                                                                                            : 1);
        }
        int status = -1;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        EXPECT_EQ(test::TempDir::Read(path), "kept\r\nok\r\n");
    }
}

// Closing a file opened for writing that no Append has tried tells whether it takes data.
TEST_F(LineFilePosix, CloseWithoutAnAppendTellsOfAFileThatTakesNoData) {
    struct Case {
        std::string Path;
        int Code;
    };
    const Case cases[] = {
        {"/dev/full", error::AccessDenied},
        {"/dev/null", error::None},
        {dir.Write("plain.txt", ""), error::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Path);
        name.Assign(c.Path);
        file.Open(AccessMode::WriteShared);
        ASSERT_EQ(lastError.Code, 0);
        file.Close();
        EXPECT_EQ(lastError.Code, c.Code);
        EXPECT_FALSE(file.IsOpen());
    }
}

TEST_F(LineFilePosix, TheSizeIsTakenAtOpen) {
    const std::string path = dir.Write("log.txt", "one\r\ntwo\r\n");
    name.Assign(path);
    file.Open(AccessMode::ReadOnlyExclusive);
    std::ofstream(path, std::ios::binary | std::ios::app) << "three\r\n";
    EXPECT_EQ(file.ByteCount(), 10);
    file.Rewind();
    int records = 0;
    for (file.ReadNext(); !lastError.IsSet(); file.ReadNext()) {
        ++records;
    }
    EXPECT_EQ(records, 2);  // the line added after Open is not seen
    EXPECT_EQ(lastError.Code, error::RecordNotAvailable);
}

TEST_F(LineFilePosix, AFileCutShortAfterOpenEndsWhereItNowEnds) {
    const std::string path = dir.Write("log.txt", "one\r\ntwo\r\n");
    name.Assign(path);
    file.Open(AccessMode::ReadOnlyExclusive);
    std::filesystem::resize_file(path, 3);
    file.Rewind();
    file.ReadNext();
    EXPECT_EQ(lastError.Code, 0);
    EXPECT_EQ(TrimTrailingSpaces(file.RecordView()), "one");
    EXPECT_EQ(file.ByteCount(), 3);
    file.ReadNext();
    EXPECT_EQ(lastError.Code, error::RecordNotAvailable);
}

TEST_F(LineFilePosix, APipeIsReadAsAnEmptyFileWithoutWaiting) {
    const std::string path = dir.File("pipe");
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    name.Assign(path);
    file.Open(AccessMode::ReadOnlyExclusive);
    ASSERT_EQ(lastError.Code, 0);
    EXPECT_EQ(file.ByteCount(), 0);
    file.Rewind();
    file.ReadNext();
    EXPECT_EQ(lastError.Code, error::RecordNotAvailable);
}

}  // namespace
}  // namespace quorvane
