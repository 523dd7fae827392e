// How the built program takes its logs, run as a process beside others: logs that other
// programs read, lock or change at the same time.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "support/AnalyzeFixture.h"
#include "support/LockHolder.h"

namespace quorvane {
namespace {

// One run of quorvane-analyze as a process of its own, standard output and error to
// files of `dir`; standard input from `input` (a descriptor) or /dev/null.
class Process {
  public:
    Process(const test::TempDir& dir, const std::string& name, const std::vector<std::string>& args,
            int input = -1)
        : outPath_(dir.File(name + ".out")), errPath_(dir.File(name + ".err")) {
        std::vector<std::string> all{QUORVANE_ANALYZE_PROGRAM};
        all.insert(all.end(), args.begin(), args.end());
        pid_ = ::fork();
        if (pid_ == 0) {
            const int in = input >= 0 ? input : ::open("/dev/null", O_RDONLY);
            const int out = ::open(outPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            const int err = ::open(errPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            ::dup2(in, STDIN_FILENO);
            ::dup2(out, STDOUT_FILENO);
            ::dup2(err, STDERR_FILENO);
            std::vector<char*> argv;
            for (std::string& arg : all) {
                argv.push_back(arg.data());
            }
            argv.push_back(nullptr);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
    }
    ~Process() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            Finish();
        }
    }
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    pid_t Pid() const { return pid_; }

    // Bytes the process has read so far, from its own accounting; -1 once it is gone.
    long long BytesRead() const {
        std::ifstream io("/proc/" + std::to_string(pid_) + "/io");
        std::string key;
        long long value = 0;
        while (io >> key >> value) {
            if (key == "rchar:") {
                return value;
            }
        }
        return -1;
    }

    test::RunResult Finish() {
        test::RunResult result;
        if (pid_ > 0) {
            ::kill(pid_, SIGCONT);
            int status = 0;
            ::waitpid(pid_, &status, 0);
            pid_ = -1;
            result.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        result.Out = test::TempDir::Read(outPath_);
        result.Err = test::TempDir::Read(errPath_);
        return result;
    }

  private:
    std::string outPath_;
    std::string errPath_;
    pid_t pid_ = -1;
};

class LogInputTest : public test::AnalyzeTest {
  protected:
    std::string log = WriteLines("bootlog.txt", {test::Stamped(0x6A2F1, "Loading Vxd = VMM"),
                                                 test::Stamped(0x6A303, "LoadFailed = EBIOS")});

    // A log of short lines, about `megabytes` long: its read takes a while.
    std::string WriteLargeLog(std::string_view name, int megabytes) const {
        const std::string path = dir.File(name);
        std::ofstream out(path, std::ios::binary);
        std::string block;
        for (unsigned i = 0; block.size() < (1u << 20); ++i) {
            block += test::Stamped(0x100 + i % 4096, "x") + "\r\n";
        }
        for (int i = 0; i < megabytes; ++i) {
            out << block;
        }
        return path;
    }

    // Starts `args`, holds the process stopped as soon as it reads from `path`, and
    // returns it there, in the middle of its read of `path`; null when it got through
    // the whole file before it could be stopped (a machine too busy to catch it).
    std::unique_ptr<Process> StoppedInTheRead(const std::string& name,
                                              const std::vector<std::string>& args,
                                              const std::string& path) const {
        const int watch = ::inotify_init1(IN_CLOEXEC);
        if (watch < 0 || ::inotify_add_watch(watch, path.c_str(), IN_ACCESS) < 0) {
            ADD_FAILURE() << "no inotify";
            return nullptr;
        }
        auto run = std::make_unique<Process>(dir, name, args);
        alignas(inotify_event) char event[sizeof(inotify_event) + 256];
        const bool accessed = ::read(watch, event, sizeof event) > 0;
        ::kill(run->Pid(), SIGSTOP);
        ::close(watch);
        const auto size = static_cast<long long>(std::filesystem::file_size(path));
        const long long read = run->BytesRead();
        if (!accessed || read < 0 || read >= size) {
            run->Finish();
            return nullptr;
        }
        return run;
    }
};

TEST_F(LogInputTest, ALogThatAnotherProgramReadsIsReadAsWell) {
    // Another reader's shared lock, as a second run of the program holds it.
    const test::LockHolder reader(log, LOCK_SH);
    const test::RunResult summary = Process(dir, "a", {"summary", log}).Finish();
    EXPECT_EQ(summary.Status, 0) << summary.Err;
    EXPECT_NE(summary.Out.find("Entries:        2\n"), std::string::npos) << summary.Out;
}

TEST_F(LogInputTest, TwoRunsReadOneLogAtTheSameTime) {
    const std::string large = WriteLargeLog("large.txt", 48);
    for (int attempt = 0; attempt < 5; ++attempt) {
        const std::unique_ptr<Process> first = StoppedInTheRead("first", {"summary", large}, large);
        if (!first) {
            continue;
        }
        // The first one has the log open, in the middle of its read.
        const test::RunResult second = Process(dir, "second", {"summary", large}).Finish();
        EXPECT_EQ(second.Status, 0) << second.Err;
        EXPECT_EQ(second.Err, "");
        const test::RunResult resumed = first->Finish();
        EXPECT_EQ(resumed.Status, 0) << resumed.Err;
        EXPECT_EQ(resumed.Out, second.Out);
        return;
    }
    GTEST_SKIP() << "the reads were over before they could be caught";
}

TEST_F(LogInputTest, ALogLockedForWritingIsRefusedAndTheMessageSaysWhy) {
    const test::LockHolder writer(log, LOCK_EX);
    for (const std::string command : {"summary", "blame", "export", "plot"}) {
        const test::RunResult run = Process(dir, command, {command, log}).Finish();
        EXPECT_EQ(run.Status, 2);
        EXPECT_EQ(run.Out, "");
        EXPECT_EQ(run.Err,
                  "quorvane-analyze: " + log + ": Access Denied (locked by another program)\n");
    }
}

TEST_F(LogInputTest, ALogTheUserMayNotReadIsDeniedWithoutTalkOfALock) {
    std::filesystem::permissions(log, std::filesystem::perms::owner_read);
    // An ordinary user, for the superuser may read anything.
    const std::string command = "setpriv --reuid=nobody --regid=nogroup --clear-groups '" +
                                std::string(QUORVANE_ANALYZE_PROGRAM) + "' summary '" + log +
                                "' >'" + dir.File("user.out") + "' 2>'" + dir.File("user.err") +
                                "'";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2);
    EXPECT_EQ(test::TempDir::Read(dir.File("user.err")),
              "quorvane-analyze: " + log + ": Access Denied\n");
}

TEST_F(LogInputTest, ALogThatShrinksWhileReadIsAnErrorAndTheOutputIsLeftAlone) {
    const std::string large = WriteLargeLog("large.txt", 48);
    const std::string target = dir.Write("out.txt", "kept as it was\r\n");
    for (int attempt = 0; attempt < 5; ++attempt) {
        const std::unique_ptr<Process> run =
            StoppedInTheRead("export", {"export", "-o", target, large}, large);
        if (!run) {
            continue;
        }
        std::filesystem::resize_file(large, std::filesystem::file_size(large) / 2);
        const test::RunResult result = run->Finish();
        EXPECT_EQ(result.Status, 2);
        EXPECT_EQ(result.Err, "quorvane-analyze: " + large + ": File changed while it was read\n");
        EXPECT_EQ(test::TempDir::Read(target), "kept as it was\r\n");
        return;
    }
    GTEST_SKIP() << "the reads were over before they could be caught";
}

}  // namespace
}  // namespace quorvane
