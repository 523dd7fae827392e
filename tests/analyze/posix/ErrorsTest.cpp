// SPDX-License-Identifier: MIT

// Failures through real conditions: status 2, the program's own message, and nothing
// half-written left behind.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/AddressSpace.h"
#include "support/AnalyzeFixture.h"
#include "support/LockHolder.h"
#include "support/SmallFileSystem.h"

namespace quorvane {
namespace {

using test::Stamped;

class ErrorsTest : public test::AnalyzeTest {
  protected:
    std::string log = WriteLines("bootlog.txt", {Stamped(0x6A2F1, "A"), Stamped(0x6A303, "B")});

    void ExpectError(const std::vector<std::string>& args, const std::string& message) {
        const test::RunResult run = Run(args);
        EXPECT_EQ(run.Status, 2) << ::testing::PrintToString(args);
        EXPECT_EQ(run.Out, "");
        EXPECT_EQ(run.Err, "quorvane-analyze: " + message + "\n");
    }

    std::vector<std::string> Files() const { return dir.Names(); }
};

TEST_F(ErrorsTest, LogsThatCannotBeRead) {
    const std::string empty = dir.Write("empty.txt", "");
    std::filesystem::create_directory(dir.File("folder"));
    for (const std::string command : {"blame", "summary", "plot", "export"}) {
        ExpectError({command, dir.File("missing.txt")},
                    dir.File("missing.txt") + ": File Not Found");
        ExpectError({command, dir.File("no/such/bootlog.txt")},
                    dir.File("no/such/bootlog.txt") + ": Path Not Found");
        ExpectError({command, empty}, empty + ": File is empty");
        ExpectError({command, dir.File("folder")}, dir.File("folder") + ": Access Denied");
    }
}

TEST_F(ErrorsTest, ALogLockedByAnotherProgram) {
    const test::LockHolder lock(log);
    ExpectError({"summary", log}, log + ": Access Denied (locked by another program)");
    ExpectError({"compare", log, log}, log + ": Access Denied (locked by another program)");
}

TEST_F(ErrorsTest, ANameTheProgramCannotHold) {
    const std::string longName = dir.File(std::string(130, 'n'));
    ExpectError({"blame", longName}, longName + ": Invalid Filename");
    ExpectError({"blame", "bad\xFF.txt"}, "bad\xEF\xBF\xBD.txt: Invalid Filename");
}

TEST_F(ErrorsTest, AnOutputFileInAMissingFolderIsNotCreated) {
    for (const std::string command : {"export", "plot"}) {
        ExpectError({command, "-o", dir.File("no/out.txt"), log},
                    dir.File("no/out.txt") + ": Path Not Found");
    }
    EXPECT_EQ(Files(), (std::vector<std::string>{"bootlog.txt"}));
}

TEST_F(ErrorsTest, AFolderAsOutputStays) {
    std::filesystem::create_directory(dir.File("out"));
    ExpectError({"export", "-o", dir.File("out"), log}, dir.File("out") + ": Access Denied");
    EXPECT_TRUE(std::filesystem::is_directory(dir.File("out")));
    EXPECT_EQ(Files(), (std::vector<std::string>{"bootlog.txt", "out"}));
}

TEST_F(ErrorsTest, AFullDeviceAsOutputIsWrittenInPlaceAndFails) {
    // A failed write is Access Denied, as the window's Save As reports it.
    ExpectError({"export", "-o", "/dev/full", log}, "/dev/full: Access Denied");
    ExpectError({"plot", "-o", "/dev/full", log}, "/dev/full: Access Denied");
}

// On a disk of two pages and three files (its folder, the old output, one more): a
// result that does not fit, and then no space for the new file at all. Either is the
// window's message for a failed write, and the old file stays as it was.
TEST_F(ErrorsTest, AFullDiskAsOutputIsAccessDeniedAndLeavesTheOldFile) {
    const test::SmallTmpfs disk(2 * 4096, 3);
    if (!disk.Mounted()) {
        GTEST_SKIP() << "no small file system for the test: " << disk.WhyNot();
    }
    std::vector<std::string> lines;
    for (unsigned i = 0; i < 2000; ++i) {
        lines.push_back(Stamped(0x6A2F1 + i, "Loading Vxd = V" + std::to_string(i)));
    }
    const std::string big = WriteLines("big.txt", lines);
    const std::string target = disk.Dir().Write("out.txt", "the old contents");
    const auto filesOnDisk = [&disk] {
        std::vector<std::string> names;
        for (const auto& item : std::filesystem::directory_iterator(disk.Dir().Path())) {
            names.push_back(item.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    };
    for (const std::string command : {"export", "plot"}) {
        SCOPED_TRACE(command);
        ExpectError({command, "-o", target, big}, target + ": Access Denied");
        EXPECT_EQ(test::TempDir::Read(target), "the old contents");
        EXPECT_EQ(filesOnDisk(), (std::vector<std::string>{"out.txt"}));
    }
    disk.Dir().Write("other", "");  // the last file the disk can hold
    for (const std::string command : {"export", "plot"}) {
        SCOPED_TRACE(command);
        ExpectError({command, "-o", target, log}, target + ": Access Denied");
        EXPECT_EQ(test::TempDir::Read(target), "the old contents");
        EXPECT_EQ(filesOnDisk(), (std::vector<std::string>{"other", "out.txt"}));
    }
}

// In a child process whose files may not grow past `limit` bytes: the output cannot be
// written whole, so the old file must stay exactly as it was.
TEST_F(ErrorsTest, AnOutputCutShortLeavesTheOldFileAsItWas) {
    std::vector<std::string> lines;
    for (unsigned i = 0; i < 2000; ++i) {
        lines.push_back(Stamped(0x6A2F1 + i, "Loading Vxd = V" + std::to_string(i)));
    }
    const std::string big = WriteLines("big.txt", lines);
    for (const std::string command : {"export", "plot"}) {
        SCOPED_TRACE(command);
        const std::string target = dir.Write("out.txt", "the old contents");
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{20000, 20000};
            ::setrlimit(RLIMIT_FSIZE, &limit);
            const test::RunResult run = Run({command, "-o", target, big});
            const bool reported = run.Err == "quorvane-analyze: " + target + ": Access Denied\n" ||
                                  run.Err.find(target + ": ") != std::string::npos;
            ::_exit(run.Status == 2 && reported ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0);
        EXPECT_EQ(test::TempDir::Read(target), "the old contents");
        EXPECT_EQ(Files(), (std::vector<std::string>{"big.txt", "bootlog.txt", "out.txt"}));
    }
}

constexpr const char* LowMemoryLog = "QUORVANE_ANALYZE_LOW_MEMORY_LOG";
constexpr const char* LowMemoryCommand = "QUORVANE_ANALYZE_LOW_MEMORY_COMMAND";
constexpr const char* LowMemoryHeadroom = "QUORVANE_ANALYZE_LOW_MEMORY_MB";

// Run only as the child of the next test, in a process of its own, so that no memory
// that earlier tests gave back to the allocator is there to be used again.
class ErrorsChild : public test::AnalyzeTest {};
TEST_F(ErrorsChild, ALogThatDoesNotFitInMemory) {
    const char* const log = std::getenv(LowMemoryLog);
    const char* const command = std::getenv(LowMemoryCommand);
    const char* const headroom = std::getenv(LowMemoryHeadroom);
    if (log == nullptr || command == nullptr || headroom == nullptr) {
        GTEST_SKIP() << "runs as a child process of ErrorsTest.ALogThatDoesNotFitInMemory";
    }
    test::LimitAddressSpace(std::stoul(headroom) << 20);
    const test::RunResult run = Run({command, log});
    test::LiftAddressSpaceLimit();
    EXPECT_EQ(run.Status, 2);
    EXPECT_EQ(run.Err, "quorvane-analyze: " + std::string(log) + ": Insufficient Memory\n");
    EXPECT_EQ(run.Out, "");
}

// In a child process that may map only a little more memory than it has: the log does
// not fit, or it fits but the results do not, and the command ends with the program's
// message for it, not with part of the results.
TEST_F(ErrorsTest, ALogThatDoesNotFitInMemory) {
    if (!test::AddressSpaceLimitUsable) {
        GTEST_SKIP() << "the address space limit does not work under AddressSanitizer";
    }
    const auto writeLog = [&](std::string_view name, unsigned lines, const std::string& verb) {
        std::string bytes;
        for (unsigned i = 0; i < lines; ++i) {
            bytes += Stamped(0x100 + i, verb + "    = C:\\WINDOWS\\SYSTEM\\VMM32\\V" +
                                            std::to_string(i) + ".VXD") +
                     "\r\n";
        }
        return dir.Write(name, bytes);
    };
    const std::string big = writeLog("big.txt", 500'000, "LoadSuccess");
    // Read, its entries take about 20 MB; its summary lists every line as a failure.
    const std::string failures = writeLog("failures.txt", 300'000, "LoadFailed ");
    const struct {
        std::string command;
        std::string log;
        const char* headroomMb;
    } cases[] = {
        {"summary", big, "16"},
        {"export", big, "16"},
        {"summary", failures, "48"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command + " " + c.log + " with " + c.headroomMb + " MB");
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::setenv(LowMemoryLog, c.log.c_str(), 1);
            ::setenv(LowMemoryCommand, c.command.c_str(), 1);
            ::setenv(LowMemoryHeadroom, c.headroomMb, 1);
            ::execl("/proc/self/exe", "/proc/self/exe",
                    "--gtest_filter=ErrorsChild.ALogThatDoesNotFitInMemory", nullptr);
            ::_exit(127);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0);
    }
}

}  // namespace
}  // namespace quorvane
