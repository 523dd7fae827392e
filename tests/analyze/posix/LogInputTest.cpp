// SPDX-License-Identifier: MIT

// How the built program takes its logs, run as a process beside others: logs that other
// programs read, lock or change at the same time.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "support/AnalyzeFixture.h"
#include "support/LockHolder.h"
#include "support/posix/ChildProgram.h"

namespace quorvane {
namespace {

using Environment = std::vector<std::pair<std::string, std::string>>;

// One run of quorvane-analyze as a process of its own, standard output and error to
// files of `dir`; standard input from `input` (a descriptor) or /dev/null; `environment`
// set over this process's own.
class Process {
  public:
    Process(const test::TempDir& dir, const std::string& name, const std::vector<std::string>& args,
            int input = -1, const Environment& environment = {})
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
            for (const auto& [variable, value] : environment) {
                ::setenv(variable.c_str(), value.c_str(), 1);
            }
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
    // For a process that has already been waited for.
    void Forget() { pid_ = -1; }

    // Bytes the process has read so far, from its own accounting; -1 once it is gone.
    long long BytesRead() const { return test::BytesRead(pid_); }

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

    // Starts `args`, holds the process stopped once it is reading `path`, and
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
        const auto size = static_cast<long long>(std::filesystem::file_size(path));
        // The first accesses may be a look at the file's first and last bytes before its
        // read begins: the child is let go on until it is well into the read (a megabyte
        // more than the program's own start reads).
        constexpr long long WellIntoTheRead = 1 << 20;
        for (;;) {
            alignas(inotify_event) char event[sizeof(inotify_event) + 256];
            const bool accessed = ::read(watch, event, sizeof event) > 0;
            ::kill(run->Pid(), SIGSTOP);
            // The stop takes effect when the child next enters or leaves the kernel; its
            // accounting below is only a fact about the read once it has.
            int stopped = 0;
            if (::waitpid(run->Pid(), &stopped, WUNTRACED) != run->Pid() || !WIFSTOPPED(stopped)) {
                run->Forget();
                ::close(watch);
                return nullptr;
            }
            const long long read = run->BytesRead();
            if (!accessed || read < 0 || read >= size) {
                ::close(watch);
                run->Finish();
                return nullptr;
            }
            if (read >= WellIntoTheRead) {
                break;
            }
            ::kill(run->Pid(), SIGCONT);
        }
        ::close(watch);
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
    const std::string large = WriteLargeLog("large.txt", 32);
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
    const std::string large = WriteLargeLog("large.txt", 32);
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

// ---------------------------------------------------------------------------------------
// Logs from a pipe, a FIFO or standard input.

// A pipe whose other end a child fills with `bytes` and then closes.
class FilledPipe {
  public:
    explicit FilledPipe(const std::string& bytes) {
        int ends[2];
        if (::pipe(ends) != 0) {
            ADD_FAILURE() << "pipe";
            return;
        }
        reader_ = ends[0];
        writer_ = ::fork();
        if (writer_ == 0) {
            ::close(ends[0]);
            std::size_t done = 0;
            while (done < bytes.size()) {
                const ssize_t n = ::write(ends[1], bytes.data() + done, bytes.size() - done);
                if (n <= 0) {
                    ::_exit(1);
                }
                done += static_cast<std::size_t>(n);
            }
            ::_exit(0);
        }
        ::close(ends[1]);
    }
    ~FilledPipe() {
        ::close(reader_);
        ::waitpid(writer_, nullptr, 0);
    }
    FilledPipe(const FilledPipe&) = delete;
    FilledPipe& operator=(const FilledPipe&) = delete;

    int Reader() const { return reader_; }

  private:
    int reader_ = -1;
    pid_t writer_ = -1;
};

class StreamTest : public LogInputTest {
  protected:
    // More than a pipe holds at once: the writer waits for the reader.
    std::string large = WriteLargeLog("large.txt", 3);
    std::string bytes = test::TempDir::Read(large);
};

TEST_F(StreamTest, StandardInputGivenAsADashIsRead) {
    const test::RunResult fromFile = Process(dir, "file", {"export", large}).Finish();
    ASSERT_EQ(fromFile.Status, 0) << fromFile.Err;
    for (const std::string name : {"-", "/dev/stdin"}) {
        SCOPED_TRACE(name);
        const FilledPipe pipe(bytes);
        const test::RunResult fromPipe =
            Process(dir, "pipe", {"export", name}, pipe.Reader()).Finish();
        EXPECT_EQ(fromPipe.Status, 0) << fromPipe.Err;
        EXPECT_EQ(fromPipe.Err, "");
        EXPECT_TRUE(fromPipe.Out == fromFile.Out);
    }
}

TEST_F(StreamTest, TheSummaryOfAPipeNamesItAndCountsItsBytes) {
    const FilledPipe pipe(bytes);
    const test::RunResult run = Process(dir, "pipe", {"summary", "-"}, pipe.Reader()).Finish();
    ASSERT_EQ(run.Status, 0) << run.Err;
    EXPECT_TRUE(run.Out.starts_with(
        "File:           -\nSize:           " + std::to_string(bytes.size()) + " bytes\n"))
        << run.Out.substr(0, 200);
}

TEST_F(StreamTest, AFifoIsReadOnceItsWriterHasWritten) {
    const std::string fifo = dir.File("boot.fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    Process reader(dir, "fifo", {"blame", "-n", "3", fifo});
    // The writer comes after the reader has started, as with `cmd > fifo &`.
    const pid_t writer = ::fork();
    if (writer == 0) {
        const int fd = ::open(fifo.c_str(), O_WRONLY);
        std::size_t done = 0;
        while (fd >= 0 && done < bytes.size()) {
            const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
            if (n <= 0) {
                ::_exit(1);
            }
            done += static_cast<std::size_t>(n);
        }
        ::_exit(fd >= 0 ? 0 : 1);
    }
    const test::RunResult run = reader.Finish();
    int status = 0;
    ::waitpid(writer, &status, 0);
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(run.Out, Process(dir, "file", {"blame", "-n", "3", large}).Finish().Out);
}

TEST_F(StreamTest, AStreamThatCannotBeReadSaysWhyAndAnEmptyOneIsEmpty) {
    {
        // Standard input open for writing only.
        int ends[2];
        ASSERT_EQ(::pipe(ends), 0);
        const test::RunResult run = Process(dir, "w", {"summary", "-"}, ends[1]).Finish();
        ::close(ends[0]);
        ::close(ends[1]);
        EXPECT_EQ(run.Status, 2);
        EXPECT_EQ(run.Err, "quorvane-analyze: -: Access Denied\n");
    }
    {
        const int folder = ::open(dir.Path().c_str(), O_RDONLY | O_DIRECTORY);
        const test::RunResult run = Process(dir, "d", {"summary", "-"}, folder).Finish();
        ::close(folder);
        EXPECT_EQ(run.Status, 2);
        EXPECT_EQ(run.Err, "quorvane-analyze: -: Access Denied\n");
    }
    {
        const FilledPipe nothing("");
        const test::RunResult run = Process(dir, "e", {"summary", "-"}, nothing.Reader()).Finish();
        EXPECT_EQ(run.Status, 2);
        EXPECT_EQ(run.Err, "quorvane-analyze: -: File is empty\n");
    }
}

TEST_F(StreamTest, StandardInputThatIsAFileIsReadAsThatFile) {
    const int file = ::open(large.c_str(), O_RDONLY);
    const test::RunResult run = Process(dir, "f", {"export", "-"}, file).Finish();
    ::close(file);
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_TRUE(run.Out == Process(dir, "file", {"export", large}).Finish().Out);
}

// ---------------------------------------------------------------------------------------
// Names in the terminal's character set.

TEST_F(LogInputTest, ALogNamedInALatin1LocaleIsFoundReadAndShownByThatName) {
    // The locale is built here into a folder of its own, so that the test does not
    // depend on which locales the machine has generated.
    const std::string locales = dir.File("locales");
    const std::string build =
        "localedef -i de_DE -f ISO-8859-1 '" + locales + "/de_DE.ISO-8859-1' >/dev/null 2>&1";
    std::filesystem::create_directory(locales);
    if (std::system(build.c_str()) != 0) {
        GTEST_SKIP() << "cannot build the locale (localedef and the locales package are needed)";
    }
    const Environment latin1{{"LOCPATH", locales}, {"LC_ALL", "de_DE.ISO-8859-1"}};
    // "bootlög.txt" as a user of that locale names it: ö is the one byte 0xF6.
    const std::string name = dir.File("Bootl\xF6g.TXT");
    const std::string bytes = test::TempDir::Read(log);
    dir.Write("Bootl\xF6g.TXT", bytes);

    for (const std::string& given : {name, dir.File("bootl\xF6g.txt")}) {
        SCOPED_TRACE(given);
        const test::RunResult run = Process(dir, "latin1", {"summary", given}, -1, latin1).Finish();
        ASSERT_EQ(run.Status, 0) << run.Err;
        EXPECT_EQ(run.Err, "");
        // The file line in the terminal's set: the name as the file system holds it.
        EXPECT_TRUE(run.Out.starts_with("File:           " + name + " ")) << run.Out;
        EXPECT_NE(run.Out.find("Entries:        2\n"), std::string::npos) << run.Out;
    }
    // A name that is not of the locale's characters the program can hold is refused as
    // it always was, and a missing one is missing, named as it was given.
    const test::RunResult missing =
        Process(dir, "missing", {"summary", dir.File("fehlt\xE4.txt")}, -1, latin1).Finish();
    EXPECT_EQ(missing.Status, 2);
    EXPECT_EQ(missing.Err, "quorvane-analyze: " + dir.File("fehlt\xE4.txt") + ": File Not Found\n");
}

}  // namespace
}  // namespace quorvane
