// SPDX-License-Identifier: MIT

// Where -o and standard output put the results, through the built program run as a
// shell runs it: other users, locks held by other processes, signals, closed pipes,
// file size limits, descriptors given by the shell.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "support/AnalyzeFixture.h"
#include "support/LockHolder.h"
#include "support/SmallFileSystem.h"
#include "support/posix/ChildProgram.h"

namespace quorvane {
namespace {

using test::Stamped;

struct FileState {
    std::string Bytes;
    struct stat Info {};
};

FileState StateOf(const std::string& path) {
    FileState state;
    state.Bytes = test::TempDir::Read(path);
    ::lstat(path.c_str(), &state.Info);
    return state;
}

class OutputFileTest : public test::AnalyzeTest {
  protected:
    const std::string program = QUORVANE_ANALYZE_PROGRAM;
    test::TempDir io;  // the programs' standard output and error, apart from `dir`
    std::string log = WriteLines("bootlog.txt", {Stamped(0x6A2F1, "Loading Vxd = VMM"),
                                                 Stamped(0x6A303, "LoadSuccess = VMM"),
                                                 "untimed line", Stamped(0x6A340, "Done")});

    void SetUp() override {
        // Other users may make files here, as in a shared folder.
        std::filesystem::permissions(dir.Path(), std::filesystem::perms::all);
    }

    struct Outcome {
        test::Ending End;
        std::string Out;
        std::string Err;
    };

    // Runs the program with `args` after `user` (setpriv's words, or none), standard
    // output and error to files of `io` unless `prepare` sets them otherwise.
    Outcome RunProgram(const std::vector<std::string>& args,
                       const std::function<void()>& prepare = {},
                       const std::vector<std::string>& user = {}) {
        const std::string out = io.File("stdout");
        const std::string err = io.File("stderr");
        std::vector<std::string> argv = user;
        argv.push_back(program);
        argv.insert(argv.end(), args.begin(), args.end());
        const pid_t child = test::StartProgram(argv, [&] {
            ::dup2(::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), STDOUT_FILENO);
            ::dup2(::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), STDERR_FILENO);
            if (prepare) {
                prepare();
            }
        });
        Outcome outcome;
        outcome.End = test::WaitFor(child);
        outcome.Out = test::TempDir::Read(out);
        outcome.Err = test::TempDir::Read(err);
        return outcome;
    }

    // What the program writes with -o for `command` (with its options) on `of`, as the
    // reference for every other way of writing it.
    std::string Expected(std::vector<std::string> command, const std::string& of) {
        const std::string reference = io.File("reference");
        command.insert(command.end(), {"-o", reference, of});
        const Outcome run = RunProgram(command);
        EXPECT_EQ(run.End.Status, 0) << run.Err;
        const std::string bytes = test::TempDir::Read(reference);
        std::filesystem::remove(reference);
        return bytes;
    }

    std::vector<std::string> Files() const { return dir.Names(); }

    // A log of `lines` lines whose export takes long enough to be caught while it is
    // written.
    std::string BigLog(unsigned lines = 400'000) const {
        std::string bytes;
        for (unsigned i = 0; i < lines; ++i) {
            bytes += Stamped(0x100 + i, "LoadSuccess    = C:\\WINDOWS\\SYSTEM\\V" +
                                            std::to_string(i) + ".VXD") +
                     "\r\n";
        }
        return dir.Write("big.txt", bytes);
    }

    // Starts the program on `args` and, the moment a new file appears in `dir` (the
    // temporary output), stops it there and calls `caught` with the file's name and the
    // child; then lets it go on and returns how it ended. `caught` is not called when no
    // file appears.
    Outcome CatchTheNewFile(const std::vector<std::string>& args,
                            const std::function<void(const std::string&, pid_t)>& caught) {
        const int watch = ::inotify_init1(IN_CLOEXEC);
        EXPECT_GE(watch, 0);
        ::inotify_add_watch(watch, dir.Path().c_str(), IN_CREATE);
        const std::string err = io.File("stderr");
        std::vector<std::string> argv{program};
        argv.insert(argv.end(), args.begin(), args.end());
        const pid_t child = test::StartProgram(argv, [&] {
            ::dup2(::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), STDERR_FILENO);
        });
        pollfd ready{watch, POLLIN, 0};
        alignas(inotify_event) char events[4096];
        if (::poll(&ready, 1, 30'000) == 1) {
            const ssize_t got = ::read(watch, events, sizeof events);
            if (got > 0) {
                const auto* event = reinterpret_cast<const inotify_event*>(events);
                ::kill(child, SIGSTOP);
                caught(event->name, child);
                ::kill(child, SIGCONT);
            }
        }
        ::close(watch);
        Outcome outcome;
        outcome.End = test::WaitFor(child);
        outcome.Err = test::TempDir::Read(err);
        return outcome;
    }
};

// A file to write is exactly the name given: one whose name differs in case is another
// file, and stays as it was.
TEST_F(OutputFileTest, ANameInAnotherCaseIsAnotherFile) {
    for (const std::string command : {"export", "plot"}) {
        SCOPED_TRACE(command);
        const std::string other = dir.Write("NOTES.TXT", "the other file");
        const std::string target = dir.File("notes.txt");
        const Outcome run = RunProgram({command, "-o", target, log});
        EXPECT_EQ(run.End.Status, 0) << run.Err;
        EXPECT_EQ(test::TempDir::Read(other), "the other file");
        EXPECT_EQ(test::TempDir::Read(target), Expected({command}, log));
        std::filesystem::remove(target);
    }
}

// The name of an open descriptor is that descriptor, written where it stands: a journal
// the shell opened for appending keeps its earlier lines and the output follows them.
TEST_F(OutputFileTest, ADescriptorsNameIsWrittenWhereItStands) {
    const std::string journal = dir.File("journal.log");
    const struct {
        std::string name;
        int descriptor;
    } cases[] = {{"/dev/stdout", 1}, {"/dev/fd/1", 1},       {"/proc/self/fd/1", 1},
                 {"/dev/stderr", 2}, {"/dev/fd/2", 2},       {"/proc/thread-self/fd/2", 2},
                 {"/dev/fd/5", 5},   {"/proc/self/fd/5", 5}, {dir.File("to-stdout"), 1}};
    std::filesystem::create_symlink("/dev/stdout", dir.File("to-stdout"));
    for (const std::string command : {"export", "plot"}) {
        const std::string expected = Expected({command}, log);
        for (const auto& c : cases) {
            SCOPED_TRACE(command + " -o " + c.name);
            dir.Write("journal.log", "earlier lines\r\n");
            const ino_t inode = StateOf(journal).Info.st_ino;
            const Outcome run = RunProgram({command, "-o", c.name, log}, [&] {
                ::dup2(::open(journal.c_str(), O_WRONLY | O_APPEND), c.descriptor);
            });
            EXPECT_EQ(run.End.Status, 0) << run.Err;
            const FileState after = StateOf(journal);
            EXPECT_EQ(after.Bytes, "earlier lines\r\n" + expected);
            EXPECT_EQ(after.Info.st_ino, inode);
        }
    }
    EXPECT_EQ(Files(), (std::vector<std::string>{"bootlog.txt", "journal.log", "to-stdout"}));
}

TEST_F(OutputFileTest, APipesNameIsWrittenInPlace) {
    const std::string fifo = dir.File("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0666), 0);
    // Its reader is there first (a pipe without one is not written), and the output is
    // small enough to wait in the pipe until the program is done.
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    const Outcome run = RunProgram({"export", "-o", fifo, log});
    EXPECT_EQ(run.End.Status, 0) << run.Err;
    std::string received;
    char buffer[4096];
    for (ssize_t got = 0; (got = ::read(reader, buffer, sizeof buffer)) > 0;) {
        received.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(reader);
    EXPECT_EQ(received, Expected({"export"}, log));
    EXPECT_TRUE(std::filesystem::is_fifo(fifo));
}

// As an ordinary user: a file the user may not write is refused and stays; one the
// user may write keeps its owner, group and permissions, whether the new file could be
// given them (the user's own file, or any as the administrator) or not (another
// owner's file that the group may write, rewritten in place).
TEST_F(OutputFileTest, OwnerGroupAndPermissionsAreThoseOfTheOldFile) {
    const std::vector<std::string> nobody = test::AsNobody();
    if (nobody.empty()) {
        GTEST_SKIP() << "no user nobody or group nogroup";
    }
    const uid_t user = test::NobodyUid();
    const gid_t group = test::NogroupGid();
    const struct {
        const char* what;
        bool asNobody;
        uid_t owner;
        gid_t group;
        mode_t mode;
        bool written;
        bool sameFile;  // the very file, rewritten, rather than a new one in its place
    } cases[] = {
        {"a read-only file", true, 0, 0, 0444, false, true},
        {"another user's file the group may write", true, 0, group, 0664, true, true},
        {"the user's own file", true, user, group, 0600, true, false},
        {"another user's file, as the administrator", false, user, group, 0640, true, false},
    };
    for (const std::string command : {"export", "plot"}) {
        const std::string expected = Expected({command}, log);
        for (const auto& c : cases) {
            SCOPED_TRACE(command + ": " + c.what);
            const std::string target = dir.Write("out.txt", "the old contents");
            ASSERT_EQ(::chown(target.c_str(), c.owner, c.group), 0);
            ASSERT_EQ(::chmod(target.c_str(), c.mode), 0);
            const FileState before = StateOf(target);
            const Outcome run = RunProgram({command, "-o", target, log}, {},
                                           c.asNobody ? nobody : std::vector<std::string>{});
            const FileState after = StateOf(target);
            if (c.written) {
                EXPECT_EQ(run.End.Status, 0) << run.Err;
                EXPECT_EQ(after.Bytes, expected);
            } else {
                EXPECT_EQ(run.End.Status, 2);
                EXPECT_EQ(run.Err, "quorvane-analyze: " + target + ": Access Denied\n");
                EXPECT_EQ(after.Bytes, "the old contents");
                EXPECT_EQ(after.Info.st_mtim.tv_sec, before.Info.st_mtim.tv_sec);
                EXPECT_EQ(after.Info.st_mtim.tv_nsec, before.Info.st_mtim.tv_nsec);
            }
            EXPECT_EQ(after.Info.st_uid, c.owner);
            EXPECT_EQ(after.Info.st_gid, c.group);
            EXPECT_EQ(after.Info.st_mode & 07777, c.mode);
            EXPECT_EQ(after.Info.st_ino == before.Info.st_ino, c.sameFile);
            EXPECT_EQ(Files(), (std::vector<std::string>{"bootlog.txt", "out.txt"}));
            std::filesystem::remove(target);
        }
    }
}

// As an ordinary user, in a folder the user may not add files to: a file there that
// the user may write is written all the same (the same file, made elsewhere and copied
// in, nothing left in the temporary folder); a new one cannot be made.
TEST_F(OutputFileTest, AFolderClosedToNewFilesStillLetsItsFilesBeWritten) {
    const std::vector<std::string> nobody = test::AsNobody();
    if (nobody.empty()) {
        GTEST_SKIP() << "no user nobody or group nogroup";
    }
    const std::string closed = dir.File("closed");
    std::filesystem::create_directory(closed);
    ASSERT_EQ(::chmod(closed.c_str(), 0755), 0);
    const test::TempDir temporary;
    std::filesystem::permissions(temporary.Path(), std::filesystem::perms::all);
    const auto asNobody = [&](const std::vector<std::string>& args) {
        return RunProgram(
            args, [&] { ::setenv("TMPDIR", temporary.Path().c_str(), 1); }, nobody);
    };
    for (const std::string command : {"export", "plot"}) {
        SCOPED_TRACE(command);
        const std::string target = dir.Write("closed/out.txt", "the old contents");
        ASSERT_EQ(::chown(target.c_str(), test::NobodyUid(), test::NogroupGid()), 0);
        const FileState before = StateOf(target);
        const Outcome run = asNobody({command, "-o", target, log});
        EXPECT_EQ(run.End.Status, 0) << run.Err;
        const FileState after = StateOf(target);
        EXPECT_EQ(after.Bytes, Expected({command}, log));
        EXPECT_EQ(after.Info.st_ino, before.Info.st_ino);
        EXPECT_TRUE(std::filesystem::is_empty(temporary.Path()));

        const std::string missing = closed + "/new.txt";
        const Outcome refused = asNobody({command, "-o", missing, log});
        EXPECT_EQ(refused.End.Status, 2);
        EXPECT_EQ(refused.Err, "quorvane-analyze: " + missing + ": Access Denied\n");
        EXPECT_FALSE(std::filesystem::exists(missing));
        EXPECT_TRUE(std::filesystem::is_empty(temporary.Path()));
        std::filesystem::remove(target);
    }
}

// Links stay as they are: a symbolic link leads to the file that is written (relative,
// in a chain, or to a file not made yet), and every name of a file of several hard
// links shows the new contents.
TEST_F(OutputFileTest, LinksStayAndTheFileTheyNameIsWritten) {
    std::filesystem::create_directory(dir.File("elsewhere"));
    const struct {
        const char* what;
        std::function<void()> make;
        std::string written;  // the file that must hold the output
    } cases[] = {
        {"a symbolic link",
         [&] {
             dir.Write("real.txt", "old");
             std::filesystem::create_symlink("real.txt", dir.File("out.txt"));
         },
         dir.File("real.txt")},
        {"a chain of links into another folder",
         [&] {
             dir.Write("elsewhere/real.txt", "old");
             std::filesystem::create_symlink(dir.File("elsewhere/real.txt"),
                                             dir.File("elsewhere/link"));
             std::filesystem::create_symlink("elsewhere/link", dir.File("out.txt"));
         },
         dir.File("elsewhere/real.txt")},
        {"a link to a file not made yet",
         [&] { std::filesystem::create_symlink("elsewhere/new.txt", dir.File("out.txt")); },
         dir.File("elsewhere/new.txt")},
        {"a file of two hard links, longer than the output",
         [&] {
             dir.Write("real.txt", std::string(100'000, 'x'));
             std::filesystem::create_hard_link(dir.File("real.txt"), dir.File("out.txt"));
         },
         dir.File("real.txt")},
    };
    const std::string target = dir.File("out.txt");
    for (const std::string command : {"export", "plot"}) {
        const std::string expected = Expected({command}, log);
        for (const auto& c : cases) {
            SCOPED_TRACE(command + ": " + c.what);
            c.make();
            const FileState link = StateOf(target);
            const Outcome run = RunProgram({command, "-o", target, log});
            EXPECT_EQ(run.End.Status, 0) << run.Err;
            EXPECT_EQ(test::TempDir::Read(c.written), expected);
            const FileState after = StateOf(target);
            EXPECT_EQ(after.Info.st_ino, link.Info.st_ino);  // the link itself is the same
            EXPECT_EQ(after.Info.st_mode, link.Info.st_mode);
            EXPECT_EQ(after.Bytes, expected);
            for (const std::string name : {"out.txt", "real.txt", "elsewhere/real.txt",
                                           "elsewhere/link", "elsewhere/new.txt"}) {
                std::filesystem::remove(dir.File(name));
            }
            EXPECT_EQ(Files(), (std::vector<std::string>{"bootlog.txt", "elsewhere"}));
        }
    }
}

// While another process holds the file for exclusive reading, as the viewer holds a
// log, the window's Save As cannot write it, and neither can -o.
TEST_F(OutputFileTest, AFileLockedByAnotherProcessIsRefusedAndStays) {
    const std::string target = dir.Write("out.txt", "the old contents");
    const test::LockHolder lock(target);
    for (const std::string command : {"export", "plot"}) {
        SCOPED_TRACE(command);
        const test::RunResult run = Run({command, "-o", target, log});
        EXPECT_EQ(run.Status, 2);
        EXPECT_EQ(run.Err, "quorvane-analyze: " + target + ": Access Denied\n");
        EXPECT_EQ(test::TempDir::Read(target), "the old contents");
        EXPECT_EQ(Files(), (std::vector<std::string>{"bootlog.txt", "out.txt"}));
    }
}

// Caught while it is written, the temporary file is readable by its owner only, beside
// a private file or a new one; the finished file has the old file's permissions, or a
// new file's.
TEST_F(OutputFileTest, TheTemporaryFileIsPrivateFromItsFirstByte) {
    const std::string big = BigLog();
    const mode_t mask = ::umask(0);
    ::umask(mask);
    const std::string target = dir.File("out.txt");
    for (const std::optional<mode_t> old : {std::optional<mode_t>(0600), std::optional<mode_t>()}) {
        SCOPED_TRACE(old ? "beside a private file" : "for a new file");
        if (old) {
            dir.Write("out.txt", "private");
            ASSERT_EQ(::chmod(target.c_str(), *old), 0);
        }
        std::optional<mode_t> seen;
        const Outcome run =
            CatchTheNewFile({"export", "-o", target, big}, [&](const std::string& name, pid_t) {
                struct stat info {};
                if (::stat(dir.File(name).c_str(), &info) == 0) {
                    seen = info.st_mode & 07777;
                }
            });
        EXPECT_EQ(run.End.Status, 0) << run.Err;
        ASSERT_TRUE(seen.has_value());
        EXPECT_EQ(*seen & 077, 0U) << std::oct << *seen;
        EXPECT_EQ(StateOf(target).Info.st_mode & 07777, old ? *old : 0666 & ~mask);
        std::filesystem::remove(target);
    }
}

// Ended by a signal while the output is written: the program ends as the signal ends
// it, after removing its temporary file, and the old file stays. (The chart has a bar
// for every step, so that its output takes as long to write as the export's.)
TEST_F(OutputFileTest, ASignalWhileWritingLeavesNothingBehind) {
    const std::string big = BigLog();
    const std::string target = dir.File("out.txt");
    for (const std::vector<std::string>& command :
         {std::vector<std::string>{"export"}, {"plot", "--max-bars", "1000000000"}}) {
        for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
            SCOPED_TRACE(command[0] + " ended by signal " + std::to_string(signal));
            dir.Write("out.txt", "the old contents");
            bool caught = false;
            std::vector<std::string> args = command;
            args.insert(args.end(), {"-o", target, big});
            const Outcome run = CatchTheNewFile(args, [&](const std::string&, pid_t child) {
                caught = true;
                ::kill(child, signal);
            });
            EXPECT_TRUE(caught);
            EXPECT_EQ(run.End.Signal, signal);
            EXPECT_EQ(test::TempDir::Read(target), "the old contents");
            EXPECT_EQ(Files(), (std::vector<std::string>{"big.txt", "bootlog.txt", "out.txt"}));
        }
    }
}

// A reader that goes away after the first line (`| head -1`): a failed write, status 2,
// and nothing left anywhere, not in the temporary folder either. (The chart of every
// step is far more than a pipe holds.)
TEST_F(OutputFileTest, APipeClosedEarlyIsAFailedWriteAndLeavesNothing) {
    const std::string big = BigLog();
    const test::TempDir temporary;
    for (const std::vector<std::string>& args : {std::vector<std::string>{"export", big},
                                                 {"export", "-o", "-", big},
                                                 {"export", "-o", "/dev/stdout", big},
                                                 {"plot", "--max-bars", "1000000000", big}}) {
        SCOPED_TRACE(::testing::PrintToString(args));
        int ends[2];
        ASSERT_EQ(::pipe(ends), 0);
        const Outcome run = [&] {
            const std::string err = io.File("stderr");
            std::vector<std::string> argv{program};
            argv.insert(argv.end(), args.begin(), args.end());
            const pid_t child = test::StartProgram(argv, [&] {
                ::dup2(ends[1], STDOUT_FILENO);
                ::close(ends[0]);
                ::dup2(::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), STDERR_FILENO);
                ::setenv("TMPDIR", temporary.Path().c_str(), 1);
            });
            ::close(ends[1]);
            char line[100];
            EXPECT_GT(::read(ends[0], line, sizeof line), 0);
            ::close(ends[0]);
            Outcome outcome;
            outcome.End = test::WaitFor(child);
            outcome.Err = test::TempDir::Read(err);
            return outcome;
        }();
        EXPECT_EQ(run.End.Status, 2);
        const std::string subject = args[1] == "-o" && args[2] != "-" ? args[2] : "standard output";
        EXPECT_EQ(run.Err, "quorvane-analyze: " + subject + ": Access Denied\n");
        EXPECT_TRUE(std::filesystem::is_empty(temporary.Path()));
        EXPECT_EQ(Files(), (std::vector<std::string>{"big.txt", "bootlog.txt"}));
    }
}

// Under a file size limit (ulimit -f) that falls on a line's end or within a line: a
// failed write with the usual message, status 2, the old file as it was and no
// temporary file left.
TEST_F(OutputFileTest, AFileSizeLimitIsAFailedWriteAndLeavesTheOldFile) {
    const std::string big = BigLog(2000);
    const std::string exported = Expected({"export"}, big);
    std::size_t lineEnd = 0;
    for (int i = 0; i < 100; ++i) {
        lineEnd = exported.find("\r\n", lineEnd) + 2;
    }
    const std::string target = dir.File("out.txt");
    for (const std::string command : {"export", "plot"}) {
        for (const rlim_t limit : {static_cast<rlim_t>(lineEnd), rlim_t{lineEnd + 7}}) {
            SCOPED_TRACE(command + " with files of at most " + std::to_string(limit) + " bytes");
            dir.Write("out.txt", "the old contents");
            const auto limited = [limit] {
                const rlimit files{limit, limit};
                ::setrlimit(RLIMIT_FSIZE, &files);
            };
            const Outcome run = RunProgram({command, "-o", target, big}, limited);
            EXPECT_EQ(run.End.Status, 2) << "signal " << run.End.Signal;
            EXPECT_EQ(run.Err, "quorvane-analyze: " + target + ": Access Denied\n");
            EXPECT_EQ(test::TempDir::Read(target), "the old contents");
            EXPECT_EQ(Files(), (std::vector<std::string>{"big.txt", "bootlog.txt", "out.txt"}));

            // Standard output to a file under the same limit.
            const Outcome streamed = RunProgram({command, big}, limited);
            EXPECT_EQ(streamed.End.Status, 2) << "signal " << streamed.End.Signal;
            EXPECT_EQ(streamed.Err, "quorvane-analyze: standard output: Access Denied\n");
        }
    }
}

// An export of several large writes (lines 1 to about 17,000 in the first of about 1 MiB)
// whose file may not grow past a limit that falls within one of them, on its first or its
// last line, or on the last line of all: the same failed write, status 2, the old file as
// it was and no temporary file left; and the same for standard output to a file.
TEST_F(OutputFileTest, AFileSizeLimitAmongLinesWrittenTogetherIsAFailedWrite) {
    const std::string big = BigLog(60'000);
    const std::string exported = Expected({"export"}, big);
    std::vector<std::size_t> ends;
    for (std::size_t end = exported.find("\r\n"); end != std::string::npos;
         end = exported.find("\r\n", end + 2)) {
        ends.push_back(end + 2);
    }
    ASSERT_EQ(ends.size(), 60'000u);
    ASSERT_GT(exported.size(), std::size_t{3} << 20);
    const std::size_t lastOfFirst = static_cast<std::size_t>(
        std::lower_bound(ends.begin(), ends.end(), std::size_t{1} << 20) - ends.begin());
    const std::string target = dir.File("out.txt");
    for (const std::size_t limit : {ends[30'000] + 11, ends[30'000], ends[lastOfFirst] - 1,
                                    ends[lastOfFirst] + 1, exported.size() - 1}) {
        SCOPED_TRACE("files of at most " + std::to_string(limit) + " bytes");
        dir.Write("out.txt", "the old contents");
        const auto limited = [limit] {
            const rlimit files{limit, limit};
            ::setrlimit(RLIMIT_FSIZE, &files);
        };
        const Outcome run = RunProgram({"export", "-o", target, big}, limited);
        EXPECT_EQ(run.End.Status, 2) << "signal " << run.End.Signal;
        EXPECT_EQ(run.Err, "quorvane-analyze: " + target + ": Access Denied\n");
        EXPECT_EQ(test::TempDir::Read(target), "the old contents");
        EXPECT_EQ(Files(), (std::vector<std::string>{"big.txt", "bootlog.txt", "out.txt"}));

        const Outcome streamed = RunProgram({"export", big}, limited);
        EXPECT_EQ(streamed.End.Status, 2) << "signal " << streamed.End.Signal;
        EXPECT_EQ(streamed.Err, "quorvane-analyze: standard output: Access Denied\n");
    }
    // With room for all of it, the same bytes as without a limit.
    const auto roomy = [&exported] {
        const rlimit files{exported.size(), exported.size()};
        ::setrlimit(RLIMIT_FSIZE, &files);
    };
    EXPECT_EQ(RunProgram({"export", "-o", target, big}, roomy).End.Status, 0);
    EXPECT_TRUE(test::TempDir::Read(target) == exported) << "not the export's bytes";
}

// A disk that fills up in the middle of the second large write: a failed write, and the
// old file and the disk as they were.
TEST_F(OutputFileTest, ADiskFullAmongLinesWrittenTogetherLeavesTheOldFile) {
    const test::SmallTmpfs disk(400 * 4096);  // 1.6 MB
    if (!disk.Mounted()) {
        GTEST_SKIP() << "no small file system for the test: " << disk.WhyNot();
    }
    const std::string big = BigLog(60'000);
    const std::string target = disk.Dir().Write("out.txt", "the old contents");
    const Outcome run = RunProgram({"export", "-o", target, big});
    EXPECT_EQ(run.End.Status, 2) << "signal " << run.End.Signal;
    EXPECT_EQ(run.Err, "quorvane-analyze: " + target + ": Access Denied\n");
    EXPECT_EQ(test::TempDir::Read(target), "the old contents");
    EXPECT_EQ(disk.Dir().Names(), std::vector<std::string>{"out.txt"});
}

// Standard output is written as the output is made, never through a temporary file:
// a temporary folder that is missing, full or named longer than the program's names
// does not matter, and the bytes are those -o writes.
TEST_F(OutputFileTest, StandardOutputNeedsNoTemporaryFolder) {
    const test::SmallTmpfs full(4096);
    if (!full.Mounted()) {
        GTEST_SKIP() << "no small file system for the test: " << full.WhyNot();
    }
    full.Dir().Write("filler", std::string(4096, 'f'));
    const std::string longFolder = dir.File(std::string(140, 'd'));
    std::filesystem::create_directory(longFolder);
    for (const std::string command : {"export", "plot"}) {
        const std::string expected = Expected({command}, log);
        for (const std::string& temporary :
             {dir.File("missing"), full.Dir().Path().string(), longFolder}) {
            for (const std::vector<std::string>& output :
                 {std::vector<std::string>{}, std::vector<std::string>{"-o", "-"}}) {
                SCOPED_TRACE(command + " " + ::testing::PrintToString(output) + " with TMPDIR " +
                             temporary);
                std::vector<std::string> args{command};
                args.insert(args.end(), output.begin(), output.end());
                args.push_back(log);
                const Outcome run =
                    RunProgram(args, [&] { ::setenv("TMPDIR", temporary.c_str(), 1); });
                EXPECT_EQ(run.End.Status, 0) << run.Err;
                EXPECT_EQ(run.Err, "");
                EXPECT_EQ(run.Out, expected);
            }
        }
    }
    EXPECT_FALSE(std::filesystem::exists(dir.File("-")));
}

// A target whose name the program can hold is written, however little space its name
// leaves for anything beside it; one byte more is refused as the log's name would be.
TEST_F(OutputFileTest, ATargetOfTheLongestNameIsWritten) {
    // A folder whose name takes most of the space: 110 of the 128 bytes.
    const std::string parent = dir.Path().string() + "/";
    ASSERT_LT(parent.size(), 100U);
    const std::string folder = parent + std::string(109 - parent.size(), 'f') + "/";
    std::filesystem::create_directory(folder);
    for (const std::string command : {"export", "plot"}) {
        const std::string longest = folder + std::string(128 - folder.size(), 'x');
        const std::string tooLong = longest + "x";
        SCOPED_TRACE(command);
        const Outcome run = RunProgram({command, "-o", longest, log});
        EXPECT_EQ(run.End.Status, 0) << run.Err;
        EXPECT_EQ(test::TempDir::Read(longest), Expected({command}, log));
        const Outcome refused = RunProgram({command, "-o", tooLong, log});
        EXPECT_EQ(refused.End.Status, 2);
        EXPECT_EQ(refused.Err, "quorvane-analyze: " + tooLong + ": Invalid Filename\n");
        std::filesystem::remove(longest);
        EXPECT_TRUE(std::filesystem::is_empty(folder));
    }
}

// Whatever was asked, output that does not reach standard output (a full device) is a
// failed write: status 2 with the message, the usage texts included.
TEST_F(OutputFileTest, EveryFailedWriteToStandardOutputIsStatusTwo) {
    for (const std::vector<std::string>& args : {std::vector<std::string>{"--help"},
                                                 {"--version"},
                                                 {"export", "--help"},
                                                 {"compare", "--help"},
                                                 {"export", log},
                                                 {"export", "-o", "-", log},
                                                 {"export", "-o", "/dev/stdout", log},
                                                 {"plot", log},
                                                 {"summary", log}}) {
        SCOPED_TRACE(::testing::PrintToString(args));
        const Outcome run =
            RunProgram(args, [] { ::dup2(::open("/dev/full", O_WRONLY), STDOUT_FILENO); });
        EXPECT_EQ(run.End.Status, 2);
        const std::string subject =
            args.size() == 4 && args[2] != "-" ? args[2] : "standard output";
        EXPECT_EQ(run.Err, "quorvane-analyze: " + subject + ": Access Denied\n");
    }
}

// A log without entries (a Ctrl-Z as its first byte) has nothing to export, as the
// window keeps Save As disabled for it: said so, and the file named stays.
TEST_F(OutputFileTest, ALogWithoutEntriesIsNotExported) {
    const std::string empty = dir.Write("empty.txt", "\x1A and nothing after the end");
    const std::string target = dir.Write("out.txt", "the old contents");
    const std::string warning = "quorvane-analyze: " + empty +
                                ": warning: Invalid file? This file does not appear to be a "
                                "valid Boot Log.\n";
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"export", "-o", target, empty}, {"export", empty}}) {
        SCOPED_TRACE(::testing::PrintToString(args));
        const test::RunResult run = Run(args);
        EXPECT_EQ(run.Status, 2);
        EXPECT_EQ(run.Out, "");
        EXPECT_EQ(run.Err, warning + "quorvane-analyze: " + empty + ": No entries to export\n");
        EXPECT_EQ(test::TempDir::Read(target), "the old contents");
    }
}

}  // namespace
}  // namespace quorvane
