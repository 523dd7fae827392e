// SPDX-License-Identifier: MIT

// The reader against files that another process locks or that fail while being read.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "bootlog/ReadLog.h"
#include "support/LockHolder.h"
#include "support/ReadLogFixture.h"

namespace quorvane::test {
namespace {

using Lines = std::vector<std::string>;

class ReadLogPosixTest : public ReaderFixture {};

TEST_F(ReadLogPosixTest, FileLockedByAnotherProcessAbortEndsAtOnce) {
    const std::string path = WriteLog("[00000012] a\r\n");
    LockHolder lock(path);
    window.StopAnswers = {StopAnswer::Abort};
    EXPECT_THROW(ReadLog(ctx), ProgramEnded);
    EXPECT_EQ(window.StopMessages, (Lines{"Access Denied"}));
    EXPECT_TRUE(window.StatusHistory.empty());
}

TEST_F(ReadLogPosixTest, FileLockedByAnotherProcessIgnoreEndsTheRead) {
    const std::string path = WriteLog("[00000012] a\r\n[00000024] b\r\n");
    LockHolder lock(path);
    EveryReadingIsAProgressPoint();
    window.StopAnswers = {StopAnswer::Ignore};
    ReadLog(ctx);
    EXPECT_EQ(window.StopMessages, (Lines{"Access Denied"}));
    EXPECT_EQ(state.LogQueue.Count(), 0u);
    EXPECT_EQ(window.NestedHandlings, 0);
    EXPECT_EQ(window.StatusText, "Reading log file 100%");
    EXPECT_EQ(window.TimerPeriods.back(), 0);
    EXPECT_EQ(window.Cursors.back(), ProgramCursor::Arrow);
    ASSERT_EQ(window.Notices.size(), 1u);
    EXPECT_EQ(window.Notices[0].Caption, "Invalid file?");
}

// The descriptor this process holds on `path`, -1 when none.
int DescriptorOf(const std::string& path) {
    const std::filesystem::path wanted = std::filesystem::canonical(path);
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code ec;
        const auto target = std::filesystem::read_symlink(entry.path(), ec);
        if (!ec && target == wanted) {
            return std::atoi(entry.path().filename().c_str());
        }
    }
    return -1;
}

// Puts a folder in place of the open log's descriptor during the read, so that the
// next read from it fails (EISDIR) as a damaged disk would.
class FailingReadTest : public ReaderFixture {
  protected:
    static constexpr std::size_t LineCount = 20'000;
    std::string path;
    int handlings = 0;

    void BreakTheFileAtHandling(int which) {
        std::string bytes;
        for (std::size_t i = 0; i < LineCount; ++i) {
            bytes += "[00000012] a line of a log larger than any read buffer\r\n";
        }
        path = WriteLog(bytes);
        EveryReadingIsAProgressPoint();
        window.DuringNestedHandling = [this, which] {
            if (++handlings == which) {
                const int fd = DescriptorOf(path);
                ASSERT_GE(fd, 0);
                const int folder = ::open(dir.Path().c_str(), O_RDONLY | O_DIRECTORY);
                ASSERT_GE(folder, 0);
                ASSERT_EQ(::dup2(folder, fd), fd);
                ::close(folder);
            }
        };
    }
};

TEST_F(FailingReadTest, IgnoreAfterAFailedReadEndsTheReadWithoutAnEntryForIt) {
    BreakTheFileAtHandling(1);  // before the first line
    ReadLog(ctx);
    // One box, with the message of the failure (not the end of the file).
    ASSERT_EQ(window.StopMessages.size(), 1u);
    EXPECT_NE(window.StopMessages[0], "Record Not Available");
    EXPECT_EQ(state.LogQueue.Count(), 0u);
    EXPECT_EQ(window.StatusText, "Reading log file 100%");
    EXPECT_EQ(window.TimerPeriods.back(), 0);
}

TEST_F(FailingReadTest, AFailureLaterInTheFileKeepsTheLinesRead) {
    BreakTheFileAtHandling(3);
    ReadLog(ctx);
    ASSERT_EQ(window.StopMessages.size(), 1u);
    // The lines already in the read buffer are read; none after the failure.
    EXPECT_GE(state.LogQueue.Count(), 2u);
    EXPECT_LT(state.LogQueue.Count(), LineCount);
    EXPECT_TRUE(window.Notices.empty());
}

TEST_F(FailingReadTest, AbortAfterAFailedReadEndsAtOnce) {
    BreakTheFileAtHandling(1);
    window.StopAnswers = {StopAnswer::Abort};
    EXPECT_THROW(ReadLog(ctx), ProgramEnded);
    EXPECT_EQ(window.StopMessages.size(), 1u);
}

// A log that another program changes at the reader's second progress point, by then
// well into the file: shortened, made longer, or rewritten with the same size.
class ChangingLogTest : public ReaderFixture {
  protected:
    static constexpr std::size_t LineCount = 20'000;
    std::string path;

    void ChangeAtTheSecondProgressPoint(std::function<void()> change) {
        std::string bytes;
        for (std::size_t i = 0; i < LineCount; ++i) {
            bytes += "[00000012] a line of a log larger than any read buffer\r\n";
        }
        path = WriteLog(bytes);
        EveryReadingIsAProgressPoint();
        window.DuringNestedHandling = [change, handlings = 0]() mutable {
            if (++handlings == 2) {
                change();
            }
        };
    }
};

TEST_F(ChangingLogTest, ALogLeftAloneIsNotChanged) {
    ChangeAtTheSecondProgressPoint([] {});
    state.LogChanged = true;
    ReadLog(ctx);
    EXPECT_FALSE(state.LogChanged);
    EXPECT_EQ(state.LogQueue.Count(), LineCount);
}

TEST_F(ChangingLogTest, ALogCutShortWhileReadIsChangedAndKeepsTheLinesRead) {
    ChangeAtTheSecondProgressPoint([this] { std::filesystem::resize_file(path, 1000); });
    ReadLog(ctx);
    EXPECT_TRUE(state.LogChanged);
    EXPECT_LT(state.LogQueue.Count(), LineCount);
    // The window goes on as before: no box, the read ends as at the end of the file.
    EXPECT_TRUE(window.StopMessages.empty());
    EXPECT_TRUE(window.Notices.empty());
    EXPECT_EQ(window.StatusText, "Reading log file 100%");
}

TEST_F(ChangingLogTest, ALogThatGrowsWhileReadIsChanged) {
    ChangeAtTheSecondProgressPoint(
        [this] { std::ofstream(path, std::ios::binary | std::ios::app) << "[00000024] more\r\n"; });
    ReadLog(ctx);
    EXPECT_TRUE(state.LogChanged);
    EXPECT_EQ(state.LogQueue.Count(), LineCount);  // the growth is not read
}

TEST_F(ChangingLogTest, ALogRewrittenWithTheSameSizeIsChanged) {
    ChangeAtTheSecondProgressPoint([this] {
        const int fd = ::open(path.c_str(), O_WRONLY);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::pwrite(fd, "[00000013]", 10, 0), 10);
        // A time of its own, as a write a moment later would leave it.
        const timespec times[2] = {{0, UTIME_OMIT}, {1'000'000'000, 0}};
        ASSERT_EQ(::futimens(fd, times), 0);
        ::close(fd);
    });
    ReadLog(ctx);
    EXPECT_TRUE(state.LogChanged);
}

TEST_F(ChangingLogTest, ALogOfAnotherSizeThanTheCheckFoundIsChanged) {
    ChangeAtTheSecondProgressPoint([] {});
    state.LogFileSize -= 1;
    ReadLog(ctx);
    EXPECT_TRUE(state.LogChanged);
}

TEST_F(ReadLogPosixTest, PercentageOfAFileAbove21MegabytesDoesNotOverflow) {
    // A sparse file of 40,000,000 bytes whose first line takes 30,000,000: with the
    // product formed in 32 bits, 3,000,000,000 would not fit.
    const std::string path = dir.File("big.txt");
    {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::ftruncate(fd, 40'000'000), 0);
        // Spaces after the texts, so that the records hold no NULs.
        const std::string first = "[00000012] a" + std::string(200, ' ');
        const std::string second = "\r\n[00000024] b" + std::string(200, ' ');
        ASSERT_EQ(::pwrite(fd, first.data(), first.size(), 0), 212);
        ASSERT_EQ(::pwrite(fd, second.data(), second.size(), 29'999'998), 214);
        ASSERT_EQ(::pwrite(fd, "\r\n", 2, 39'999'998), 2);
        ::close(fd);
    }
    program.LogFileName.Assign(path);
    state.LogFileSize = 40'000'000;
    EveryReadingIsAProgressPoint();
    ReadLog(ctx);
    EXPECT_EQ(window.StatusHistory, (Lines{"Reading log file 0%", "Reading log file 75%",
                                           "Reading log file 100%", "Reading log file 100%"}));
    EXPECT_EQ(Render(state.LogQueue), (Lines{"100 | 1.0000 |  a", "200 | 0.0000 |  b"}));
}

}  // namespace
}  // namespace quorvane::test
