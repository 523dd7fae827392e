// SPDX-License-Identifier: MIT

// The built program run as a process, as a script would run it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "support/AddressSpace.h"
#include "support/AnalyzeFixture.h"
#include "support/SmallFileSystem.h"
#include "support/posix/ChildProgram.h"

extern char** environ;

namespace quorvane {
namespace {

class EndToEndTest : public test::AnalyzeTest {
  protected:
    // Runs `program` with `args`, standard output and error to files; its exit status
    // (-1 when it did not exit normally).
    test::RunResult Spawn(const std::string& program, const std::vector<std::string>& args,
                          const std::string& outPath = {}) {
        const std::string outName = outPath.empty() ? dir.File("stdout") : outPath;
        const std::string errPath = dir.File("stderr");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, outName.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const std::string& arg : args) {
            argv.push_back(const_cast<char*>(arg.c_str()));
        }
        argv.push_back(nullptr);
        pid_t pid = 0;
        test::RunResult result;
        if (::posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) == 0) {
            int status = 0;
            ::waitpid(pid, &status, 0);
            result.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        posix_spawn_file_actions_destroy(&actions);
        result.Out = test::TempDir::Read(outName);
        result.Err = test::TempDir::Read(errPath);
        return result;
    }

    // Runs the program with standard error on a pseudo-terminal (or a pipe) and standard
    // output to a file; what reached standard error. The program is held stopped for a
    // moment once it has read the first megabytes of its log, so that the read lasts
    // long enough for a bar on any machine.
    test::RunResult RunWithSlowRead(const std::vector<std::string>& args, bool terminal) {
        return RunWithPause(args, terminal,
                            [](pid_t child) { return test::BytesRead(child) < (4LL << 20); });
    }

    // The same, held stopped as soon as `before(child)` no longer holds (or the child has
    // gone).
    test::RunResult RunWithPause(const std::vector<std::string>& args, bool terminal,
                                 const std::function<bool(pid_t)>& before) {
        int reader = -1;
        int writer = -1;
        if (terminal) {
            if (::openpty(&reader, &writer, nullptr, nullptr, nullptr) != 0) {
                ADD_FAILURE() << "no pseudo-terminal";
                return {};
            }
        } else {
            int ends[2];
            if (::pipe(ends) != 0) {
                ADD_FAILURE() << "no pipe";
                return {};
            }
            reader = ends[0];
            writer = ends[1];
        }
        const std::string outPath = dir.File("stdout");
        std::vector<std::string> all{QUORVANE_ANALYZE_PROGRAM};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& arg : all) {
            argv.push_back(arg.data());
        }
        argv.push_back(nullptr);
        const pid_t child = ::fork();
        if (child == 0) {
            const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            ::dup2(out, STDOUT_FILENO);
            ::dup2(writer, STDERR_FILENO);
            ::close(reader);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        ::close(writer);
        while (test::BytesRead(child) >= 0 && before(child)) {
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        ::kill(child, SIGSTOP);
        std::this_thread::sleep_for(std::chrono::milliseconds(700));  // the pause
        ::kill(child, SIGCONT);
        test::RunResult result;
        char buffer[4096];
        for (;;) {
            const ssize_t got = ::read(reader, buffer, sizeof buffer);
            if (got <= 0) {
                break;  // the end of the pipe; EIO once the terminal's last writer is gone
            }
            result.Err.append(buffer, static_cast<std::size_t>(got));
        }
        ::close(reader);
        int status = 0;
        ::waitpid(child, &status, 0);
        result.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        result.Out = test::TempDir::Read(outPath);
        return result;
    }
};

// A log of 200,000 lines (13 MB), read with a pause in the middle: the bar is drawn on
// a terminal and blanked when the read is over, before any result; never on a pipe.
TEST_F(EndToEndTest, TheProgressBarIsDrawnOnATerminalOnlyAndCleanedUp) {
    {
        std::ofstream big(dir.File("big.txt"), std::ios::binary);
        std::string lines;
        for (unsigned i = 0; i < 200'000; ++i) {
            lines += test::Stamped(0x100 + i, "LoadSuccess    = C:\\WINDOWS\\SYSTEM\\V" +
                                                  std::to_string(i) + ".VXD") +
                     "\r\n";
            if (lines.size() > (1 << 20)) {
                big << lines;
                lines.clear();
            }
        }
        big << lines;
    }
    const std::string log = dir.File("big.txt");
    const std::string blank = "\r" + std::string(56, ' ') + "\r";

    const test::RunResult onTerminal = RunWithSlowRead({"summary", log}, true);
    EXPECT_EQ(onTerminal.Status, 0);
    EXPECT_TRUE(onTerminal.Err.starts_with("\rReading [")) << onTerminal.Err;
    EXPECT_NE(onTerminal.Err.find("\rReading [#"), std::string::npos) << onTerminal.Err;
    EXPECT_TRUE(onTerminal.Err.ends_with("%" + blank)) << onTerminal.Err;
    EXPECT_NE(onTerminal.Out.find("Entries:        200000\n"), std::string::npos);

    const test::RunResult onPipe = RunWithSlowRead({"summary", log}, false);
    EXPECT_EQ(onPipe.Status, 0);
    EXPECT_EQ(onPipe.Err, "");
    EXPECT_EQ(onPipe.Out, onTerminal.Out);
}

// Two logs of 150,000 steps (6 MB each) drawn at random from two texts, compared with a
// pause once both are read: the comparison shows its bar on a terminal and blanks it
// before the results, never on a pipe.
TEST_F(EndToEndTest, ALongComparisonShowsItsProgressOnATerminalOnly) {
    std::mt19937 random(19);
    const auto boot = [&](const std::string& name) {
        std::ofstream log(dir.File(name), std::ios::binary);
        std::string lines;
        for (unsigned i = 0; i < 150'000; ++i) {
            lines += test::Stamped(0x100 + i, random() % 2 == 0 ? "LoadSuccess    = VMM.VXD"
                                                                : "LoadSuccess    = IOS.VXD") +
                     "\r\n";
        }
        log << lines;
        return dir.File(name);
    };
    const std::string before = boot("BOOTLOG.PRV");
    const std::string after = boot("BOOTLOG.TXT");
    const auto bytes = static_cast<long long>(std::filesystem::file_size(before) +
                                              std::filesystem::file_size(after));
    // Held once both logs are read and closed, that is while they are compared.
    const auto reading = [&](pid_t child) {
        if (test::BytesRead(child) < bytes) {
            return true;
        }
        const std::string fds = "/proc/" + std::to_string(child) + "/fd";
        std::error_code error;
        for (const auto& fd : std::filesystem::directory_iterator(fds, error)) {
            if (std::filesystem::read_symlink(fd.path(), error) == after) {
                return true;
            }
        }
        return false;
    };
    const std::string blank = "\r" + std::string(56, ' ') + "\r";

    const test::RunResult onTerminal = RunWithPause({"compare", before, after}, true, reading);
    EXPECT_EQ(onTerminal.Status, 1);
    const std::size_t bar = onTerminal.Err.find("\rComparing [");
    ASSERT_NE(bar, std::string::npos) << onTerminal.Err;
    EXPECT_TRUE(onTerminal.Err.ends_with("%" + blank)) << onTerminal.Err.substr(bar);
    // Drawn again only when its percentage moves.
    std::vector<std::string> drawn;
    for (std::size_t at = bar; at != std::string::npos;
         at = onTerminal.Err.find("\rComparing [", at + 1)) {
        drawn.push_back(onTerminal.Err.substr(at, onTerminal.Err.find('%', at) - at));
    }
    EXPECT_EQ(std::adjacent_find(drawn.begin(), drawn.end()), drawn.end()) << onTerminal.Err;
    EXPECT_TRUE(onTerminal.Out.starts_with("Only in OLD (")) << onTerminal.Out;

    const test::RunResult onPipe = RunWithPause({"compare", before, after}, false, reading);
    EXPECT_EQ(onPipe.Status, 1);
    EXPECT_EQ(onPipe.Err, "");
    EXPECT_EQ(onPipe.Out, onTerminal.Out);
}

// Standard output on a full disk: no command reports success.
TEST_F(EndToEndTest, ResultsThatDoNotReachStandardOutputAreAnError) {
    const test::SmallTmpfs disk(4096);
    if (!disk.Mounted()) {
        GTEST_SKIP() << "no small file system for the test: " << disk.WhyNot();
    }
    disk.Dir().Write("filler", std::string(4096, 'f'));
    const std::string program = QUORVANE_ANALYZE_PROGRAM;
    // A copy of its own: a reader holds its log exclusively, as the viewer does, so two
    // tests reading the one sample log at the same moment would stop each other.
    const std::string sample = dir.Write("bootlog.txt", test::TempDir::Read(QUORVANE_SAMPLE_LOG));
    const std::vector<std::vector<std::string>> commands = {
        {"summary", sample}, {"summary", "--json", sample},
        {"blame", sample},   {"compare", sample, sample},
        {"export", sample},  {"plot", sample}};
    for (const std::vector<std::string>& args : commands) {
        SCOPED_TRACE(::testing::PrintToString(args));
        const test::RunResult run = Spawn(program, args, disk.Dir().File("out"));
        EXPECT_EQ(run.Status, 2);
        EXPECT_EQ(run.Err, "quorvane-analyze: standard output: Access Denied\n");
    }
}

TEST_F(EndToEndTest, TheSampleLogThroughEveryCommand) {
    const std::string program = QUORVANE_ANALYZE_PROGRAM;
    const std::string sample = QUORVANE_SAMPLE_LOG;

    const test::RunResult summary = Spawn(program, {"summary", sample});
    EXPECT_EQ(summary.Status, 0);
    EXPECT_EQ(summary.Err, "");  // no progress bar: standard error is not a terminal
    EXPECT_NE(summary.Out.find("Entries:        298\n"), std::string::npos) << summary.Out;
    EXPECT_NE(summary.Out.find("Failures:       5\n"), std::string::npos) << summary.Out;

    const test::RunResult same = Spawn(program, {"compare", sample, sample});
    EXPECT_EQ(same.Status, 0);
    const std::string shorter = WriteLines("BOOTLOG.TXT", {"[0006A2F1] Loading Vxd = VMM"});
    const test::RunResult differ = Spawn(program, {"compare", sample, shorter});
    EXPECT_EQ(differ.Status, 1);
    const test::RunResult missing = Spawn(program, {"compare", sample, dir.File("none")});
    EXPECT_EQ(missing.Status, 2);
    EXPECT_EQ(missing.Err, "quorvane-analyze: " + dir.File("none") + ": File Not Found\n");

    const std::string chart = dir.File("chart.svg");
    EXPECT_EQ(Spawn(program, {"plot", "-o", chart, sample}).Status, 0);
    const std::string png = dir.File("chart.png");
    const test::RunResult rendered = Spawn("rsvg-convert", {chart, "-o", png});
    EXPECT_EQ(rendered.Status, 0) << rendered.Err;
    EXPECT_TRUE(test::TempDir::Read(png).starts_with("\x89PNG"));

    const test::RunResult version = Spawn(program, {"--version"});
    EXPECT_EQ(version.Status, 0);
    EXPECT_EQ(version.Out, "quorvane-analyze 1.23\n");
}

// --json of large results, run under a limit on the program's address space: the
// document is written as a stream, so it needs little memory, and when memory does run
// out the program says so and ends with status 2, never with an abort (status -1 here).
TEST_F(EndToEndTest, JsonUnderMemoryPressureIsTheResultsOrTheMessageNeverAnAbort) {
    if (!test::AddressSpaceLimitUsable) {
        GTEST_SKIP() << "the address space limit does not work under AddressSanitizer";
    }
    // 300,000 failure lines (17 MB): every one is in the summary's failures, blame's
    // steps and compare's steps only in the new log.
    std::string bytes;
    for (unsigned i = 0; i < 300'000; ++i) {
        bytes += test::Stamped(0x100 + i, "LoadFailed  = C:\\WINDOWS\\SYSTEM\\V" +
                                              std::to_string(i) + ".VXD") +
                 "\r\n";
    }
    const std::string big = dir.Write("big.txt", bytes);
    const std::string small = WriteLines("small.txt", {test::Stamped(0x100, "LoadFailed  = A")});
    const struct {
        std::vector<std::string> Args;
        int Status;
        // A limit at which the results must come out whole: the document held whole
        // needed several times as much.
        std::size_t EnoughMb;
    } cases[] = {
        {{"summary", "--json", big}, 0, 128},
        {{"blame", "--json", "-n", "300000", big}, 0, 192},
        {{"compare", "--json", small, big}, 1, 256},
    };
    const std::string program = QUORVANE_ANALYZE_PROGRAM;
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.Args));
        const test::RunResult free = Spawn(program, c.Args);
        ASSERT_EQ(free.Status, c.Status) << free.Err;
        // The document parses, and is the same whatever memory it was written in.
        EXPECT_TRUE(nlohmann::json::parse(free.Out).is_object());
        for (const std::size_t limitMb : std::initializer_list<std::size_t>{64, 128, 192, 256}) {
            SCOPED_TRACE(std::to_string(limitMb) + " MiB");
            // One malloc arena: each further one that glibc makes for a thread of a split pass
            // reserves 64 MiB of address space, and whether it does depends on how the
            // threads happen to meet, not on what the program keeps.
            std::vector<std::string> limited{"MALLOC_ARENA_MAX=1", "prlimit",
                                             "--as=" + std::to_string(limitMb << 20), "--",
                                             program};
            limited.insert(limited.end(), c.Args.begin(), c.Args.end());
            const test::RunResult run = Spawn("env", limited);
            if (run.Status == 2) {
                EXPECT_TRUE(run.Err.ends_with(": Insufficient Memory\n")) << run.Err;
                EXPECT_LT(limitMb, c.EnoughMb);
            } else {
                EXPECT_EQ(run.Status, c.Status) << run.Err;
                EXPECT_TRUE(run.Out == free.Out) << "the output differs";
            }
        }
    }
}

}  // namespace
}  // namespace quorvane
