// SPDX-License-Identifier: MIT

// Line file behaviour that needs a second process, a full device or a file limit.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "files/LineFile.h"
#include "support/AddressSpace.h"
#include "support/LockHolder.h"
#include "support/TempDir.h"
#include "support/posix/ChildProgram.h"

namespace quorvane {
namespace {

// A child process that opens a file through its own LineFile, reports the result and
// keeps the file open until told to let go.
class ChildHoldingFile {
  public:
    // Two pipes keep the processes in step: the child sends its open result through opened_, then
    // waits on release_ with the file still open. The constructor returns after that report, so a
    // test can rely on the file being held from then on.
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
            // The code travels as a single byte, so it has to fit in a char.
            const char code = static_cast<char>(lastError.Code);
            char ignored = 0;
            (void)!::write(opened_[1], &code, 1);
            (void)!::read(release_[0], &ignored, 1);
            ::_exit(0);  // no test teardown in the child
        }
        ::close(opened_[1]);
        ::close(release_[0]);
        // The parent has closed its own write end of opened_. If the child dies without reporting,
        // the read therefore returns 0 instead of waiting forever.
        char code = -1;
        if (::read(opened_[0], &code, 1) != 1) {
            ADD_FAILURE() << "no report from the child";
        }
        openCode_ = code;
    }
    // Lets the child go even when a failed ASSERT leaves the test early.
    ~ChildHoldingFile() { Release(); }
    // A copy would release and wait for the same child a second time.
    ChildHoldingFile(const ChildHoldingFile&) = delete;
    ChildHoldingFile& operator=(const ChildHoldingFile&) = delete;

    // 0 when the child's Open succeeded; -1 when there was no child or no report.
    int OpenCode() const { return openCode_; }

    void Release() {
        // No child was started, or it has been released already; this lets the destructor follow
        // an explicit Release.
        if (pid_ <= 0) {
            return;
        }
        const char go = 1;
        (void)!::write(release_[1], &go, 1);
        // Waiting for the exit is what makes the release certain: the child's file is closed by
        // then, so an Open right after this call cannot still meet its lock.
        int status = 0;
        ::waitpid(pid_, &status, 0);
        ::close(opened_[0]);
        ::close(release_[1]);
        pid_ = -1;
    }

  private:
    // Index 0 is the read end and 1 the write end, as pipe fills them.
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
    // A Linux device that can be opened for writing but fails every write as if the disk were
    // full.
    name.Assign("/dev/full");
    file.Open(AccessMode::WriteShared);
    ASSERT_EQ(lastError.Code, 0);
    file.SetRecord("no room");
    // The second round shows that a failed write neither closes the file nor changes what the next
    // one reports.
    for (int attempt = 0; attempt < 2; ++attempt) {
        file.Append();
        EXPECT_EQ(lastError.Code, error::AccessDenied);
        EXPECT_TRUE(file.IsOpen());
    }
    file.Close();
    // Append has already told of the trouble, so Close has nothing more to report.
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
        // Open succeeds for all three paths, so a file that takes no data is first noticed in
        // Close.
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
    // The temporary stream is destroyed at the end of the statement, so the line is in the file
    // before the next check. It gets in despite the exclusive open because file locks on POSIX
    // systems normally bind just those who ask for them.
    std::ofstream(path, std::ios::binary | std::ios::app) << "three\r\n";
    EXPECT_EQ(file.ByteCount(), 10);
    file.Rewind();
    int records = 0;
    // Stops on any error; the code checked afterwards shows that it was the end of the file.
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
    // Leaves "one" without its CR LF, although the size taken at Open was 10. The record ends with
    // the bytes that are there and counts 3.
    std::filesystem::resize_file(path, 3);
    file.Rewind();
    file.ReadNext();
    EXPECT_EQ(lastError.Code, 0);
    EXPECT_EQ(TrimTrailingSpaces(file.RecordView()), "one");
    EXPECT_EQ(file.ByteCount(), 3);
    file.ReadNext();
    EXPECT_EQ(lastError.Code, error::RecordNotAvailable);
}

// Opening a pipe for reading normally waits for a writer, and there is none here, so an Open that
// waited would hang the test.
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

// ---- Lines written together (AppendQueued) ------------------------------------------

// A file created empty and opened for writing through a line file of its own, in a
// child process.
struct ChildExport {
    explicit ChildExport(const std::string& path) : Name(path) {
        File.Create();
        File.Open(AccessMode::WriteShared);
    }
    LastError Error;
    const FileNameText Name;
    LineFile File{Error, Name, ExportRecordLength, MayCreate::Yes};
};

// Records of every length from empty to full, in an order that mixes them: 6000 lines
// of about 3 MB, written in three large writes.
std::vector<std::string> MixedRecords() {
    std::vector<std::string> records;
    std::uint32_t state = 1995;
    for (int number = 1; number <= 6000; ++number) {
        state = state * 1103515245u + 12345u;
        const std::size_t length = (state >> 8) % (ExportRecordLength + 1);
        std::string record = std::to_string(number);
        record.resize(std::max(length, record.size()), static_cast<char>('a' + number % 26));
        records.push_back(record.substr(0, ExportRecordLength));
    }
    return records;
}

// Writes `records` to `path`, each with Append or all queued, in a child process whose
// files may not grow past `limit` bytes (SIGXFSZ ignored): the numbers of the lines that
// failed, each with the code it failed with and the file's size then, and LastError once
// the last line has been written.
std::string WriteUnderLimit(const std::string& path, const std::vector<std::string>& records,
                            rlim_t limit, bool queued) {
    return test::ReportFromChild([&] {
        test::LimitFileSizes(limit);
        ChildExport child(path);
        LastError& childError = child.Error;
        LineFile& out = child.File;
        std::string report;
        const auto failed = [&](std::int64_t line) {
            report += std::to_string(line) + " " + std::to_string(childError.Code) + " " +
                      std::to_string(std::filesystem::file_size(path)) + "\n";
        };
        for (std::size_t i = 0; i < records.size(); ++i) {
            out.SetRecord(records[i]);
            if (queued) {
                out.AppendQueued(failed);
            } else {
                out.Append();
                if (childError.IsSet()) {
                    failed(static_cast<std::int64_t>(i + 1));
                }
            }
        }
        if (queued) {
            out.Flush(failed);
        }
        report += "last " + std::to_string(childError.Code) + "\n";
        out.Close();
        return report + "closed " + std::to_string(childError.Code) + "\n";
    });
}

// Under a file size limit that stays, lines written together fail exactly where lines
// written one by one do: each line that does not fit fails at the end of the last whole
// line, and every later line that still fits there is written.
TEST_F(LineFilePosix, QueuedLinesFailAsLinesAppendedOneByOne) {
    const std::vector<std::string> records = MixedRecords();
    std::vector<std::size_t> ends;
    std::size_t bytes = 0;
    for (const std::string& record : records) {
        bytes += TrimTrailingSpaces(record).size() + 2;
        ends.push_back(bytes);
    }
    const auto firstEndPast = [&ends](std::size_t size) {
        return static_cast<std::size_t>(std::upper_bound(ends.begin(), ends.end(), size) -
                                        ends.begin());
    };
    const std::size_t firstWrite = firstEndPast((std::size_t{1} << 20) - 1);  // its last line
    struct Case {
        const char* What;
        std::size_t Limit;
    };
    const Case cases[] = {
        {"nothing fits", 0},
        {"within the first line", 3},
        {"within a line in the middle of a write", ends[1500] + 17},
        {"on a line's end in the middle of a write", ends[1500]},
        {"within the last line of a write", ends[firstWrite] - 1},
        {"on the end of a write", ends[firstWrite]},
        {"within the first line of a write", ends[firstWrite] + 1},
        {"within the last line of all", bytes - 1},
        {"room for all", bytes},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        const std::string byOne = dir.File("one-by-one.txt");
        const std::string together = dir.File("together.txt");
        const std::string expected = WriteUnderLimit(byOne, records, c.Limit, false);
        EXPECT_EQ(WriteUnderLimit(together, records, c.Limit, true), expected);
        EXPECT_TRUE(test::TempDir::Read(together) == test::TempDir::Read(byOne))
            << "not the same bytes";
        // A limit below the end of all fails some line, and the file is whole lines.
        const std::string written = test::TempDir::Read(together);
        EXPECT_EQ(expected.starts_with("last"), c.Limit >= bytes) << expected.substr(0, 100);
        EXPECT_TRUE(written.empty() || written.ends_with("\r\n"));
    }
}

// A device that takes nothing: every queued line fails, in order, with Access Denied, and
// a Close with lines still queued says that one failed.
TEST_F(LineFilePosix, QueuedLinesToAFullDeviceEachFail) {
    name.Assign("/dev/full");
    file.Open(AccessMode::WriteShared);
    ASSERT_EQ(lastError.Code, 0);
    std::vector<std::int64_t> failed;
    const auto tell = [&](std::int64_t line) {
        EXPECT_EQ(lastError.Code, error::AccessDenied);
        failed.push_back(line);
    };
    for (int line = 1; line <= 3; ++line) {
        file.SetRecord("no room " + std::to_string(line));
        file.AppendQueued(tell);
    }
    EXPECT_TRUE(failed.empty());  // not yet written
    file.Flush(tell);
    EXPECT_EQ(failed, (std::vector<std::int64_t>{1, 2, 3}));
    EXPECT_EQ(lastError.Code, error::AccessDenied);
    file.SetRecord("queued at the close");
    file.AppendQueued(tell);
    file.Close();
    EXPECT_EQ(lastError.Code, error::AccessDenied);
    EXPECT_FALSE(file.IsOpen());
}

// A line that fails and the lines after it, with the limit lifted while the failure is
// told: the failed line leaves nothing, the next ones are written; and a `failed` that
// throws leaves the lines after its own unwritten.
TEST_F(LineFilePosix, AfterAFailedQueuedLineTheNextOnesGoOnOrStop) {
    const std::string path = dir.File("out.txt");
    for (const bool stop : {false, true}) {
        SCOPED_TRACE(stop ? "stopped" : "gone on");
        const std::string report = test::ReportFromChild([&] {
            test::LimitFileSizes(12);  // "one\r\n" + "two\r\n" + 2 bytes of "three"
            ChildExport child(path);
            LineFile& out = child.File;
            std::string told;
            const auto failed = [&](std::int64_t line) {
                told += std::to_string(line) + " at " +
                        std::to_string(std::filesystem::file_size(path)) + ";";
                test::UnlimitFileSizes();
                if (stop) {
                    throw std::runtime_error("stopped");
                }
            };
            try {
                for (const char* record : {"one", "two", "three", "four", "five"}) {
                    out.SetRecord(record);
                    out.AppendQueued(failed);
                }
                out.Flush(failed);
                out.Close();
            } catch (const std::runtime_error&) {
                told += "stopped;";
                out.Close();  // what was queued after the failed line is gone
            }
            return told;
        });
        EXPECT_EQ(report, stop ? "3 at 10;stopped;" : "3 at 10;");
        EXPECT_EQ(test::TempDir::Read(path),
                  stop ? "one\r\ntwo\r\n" : "one\r\ntwo\r\nfour\r\nfive\r\n");
    }
}

// Without memory for the queue each line goes straight to the file, failures told as
// they come: the same bytes and the same failed lines as with the queue. The child's
// address space is limited so that not even the queue's buffer can be had.
TEST_F(LineFilePosix, WithoutMemoryForTheQueueLinesAreWrittenOneByOne) {
    if (!test::AddressSpaceLimitUsable) {
        GTEST_SKIP() << "the address space limit does not work under AddressSanitizer";
    }
    const std::vector<std::string> records = MixedRecords();
    const std::size_t limit = (std::size_t{3} << 20) / 2;  // within line 2800 or so
    const std::string queued = dir.File("queued.txt");
    const std::string expected = WriteUnderLimit(queued, records, limit, true);
    const std::string straight = dir.File("straight.txt");
    const std::string report = test::ReportFromChild([&] {
        test::LimitFileSizes(limit);
        ChildExport child(straight);
        std::string told;
        const auto failed = [&](std::int64_t line) {
            told += std::to_string(line) + " " + std::to_string(child.Error.Code) + " " +
                    std::to_string(std::filesystem::file_size(straight)) + "\n";
        };
        told.reserve(std::size_t{1} << 20);
        test::LimitAddressSpace(std::size_t{64} << 10);
        // Kept where the compiler cannot leave the allocation out.
        void* volatile room = std::malloc(std::size_t{1} << 20);  // NOLINT: the probe itself
        if (room != nullptr) {
            std::free(room);  // NOLINT(cppcoreguidelines-no-malloc)
            return std::string("memory left");
        }
        for (const std::string& record : records) {
            child.File.SetRecord(record);
            child.File.AppendQueued(failed);
        }
        child.File.Flush(failed);
        told += "last " + std::to_string(child.Error.Code) + "\n";
        child.File.Close();
        test::LiftAddressSpaceLimit();
        return told + "closed " + std::to_string(child.Error.Code) + "\n";
    });
    if (report == "memory left") {
        GTEST_SKIP() << "a 1 MiB allocation did not fail under the limit";
    }
    EXPECT_EQ(report, expected);
    EXPECT_TRUE(test::TempDir::Read(straight) == test::TempDir::Read(queued))
        << "not the same bytes";
}

}  // namespace
}  // namespace quorvane
