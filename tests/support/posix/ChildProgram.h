// SPDX-License-Identifier: MIT

#pragma once

// A program run as a child process, set up as a shell would set it up (redirections,
// limits, environment, another user), and how it ended.
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace quorvane::test {

// How a child process ended: its exit status, or the signal that ended it.
struct Ending {
    int Status = -1;  // -1 when it did not exit
    int Signal = 0;   // 0 when it was not ended by a signal
};

inline Ending WaitFor(pid_t child) {
    int status = 0;
    Ending ending;
    if (::waitpid(child, &status, 0) != child) {
        return ending;
    }
    if (WIFEXITED(status)) {
        ending.Status = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        ending.Signal = WTERMSIG(status);
    }
    return ending;
}

// The bytes process `child` has read so far, from its own accounting (rchar in
// /proc/PID/io); -1 once it is gone.
inline long long BytesRead(pid_t child) {
    std::ifstream io("/proc/" + std::to_string(child) + "/io");
    std::string key;
    long long value = 0;
    while (io >> key >> value) {
        if (key == "rchar:") {
            return value;
        }
    }
    return -1;
}

// Starts `argv` (its first word looked up on PATH) in a child process, once `prepare`
// has run in the child (descriptors, limits, environment). A child that cannot start
// the program exits with 127.
inline pid_t StartProgram(const std::vector<std::string>& argv,
                          const std::function<void()>& prepare = {}) {
    const pid_t child = ::fork();
    if (child != 0) {
        return child;
    }
    if (prepare) {
        prepare();
    }
    std::vector<char*> words;
    for (const std::string& word : argv) {
        words.push_back(const_cast<char*>(word.c_str()));
    }
    words.push_back(nullptr);
    ::execvp(words[0], words.data());
    ::_exit(127);
}

// The words that run a program as the ordinary user "nobody" of group "nogroup", with
// no other groups: setpriv's, before the program's own.
inline std::vector<std::string> AsNobody() {
    const passwd* user = ::getpwnam("nobody");
    const group* users = ::getgrnam("nogroup");
    if (user == nullptr || users == nullptr) {
        return {};
    }
    return {"setpriv", "--reuid=" + std::to_string(user->pw_uid),
            "--regid=" + std::to_string(users->gr_gid), "--clear-groups", "--"};
}

// Runs `work` in a child process (forked, no program started) and returns what it
// reported, its text sent back through a pipe. A child that did not exit normally is a
// test failure.
inline std::string ReportFromChild(const std::function<std::string()>& work) {
    int ends[2];
    if (::pipe(ends) != 0) {
        ADD_FAILURE() << "no pipe";
        return {};
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(ends[0]);
        const std::string report = work();
        const bool sent =
            ::write(ends[1], report.data(), report.size()) == static_cast<ssize_t>(report.size());
        ::_exit(sent ? 0 : 1);  // no test teardown in the child
    }
    ::close(ends[1]);
    std::string report;
    char chunk[4096];
    for (ssize_t got = 0; (got = ::read(ends[0], chunk, sizeof chunk)) > 0;) {
        report.append(chunk, static_cast<std::size_t>(got));
    }
    ::close(ends[0]);
    const Ending ending = WaitFor(pid);
    EXPECT_EQ(ending.Status, 0) << "signal " << ending.Signal;
    return report;
}

// In a child process: its files may grow to `bytes` bytes (the soft limit, which the
// child may raise again), a write past that failing rather than ending the child.
inline void LimitFileSizes(rlim_t bytes) {
    ::signal(SIGXFSZ, SIG_IGN);
    rlimit files{};
    ::getrlimit(RLIMIT_FSIZE, &files);
    files.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &files);
}

// Lifts LimitFileSizes up to the hard limit.
inline void UnlimitFileSizes() {
    rlimit files{};
    ::getrlimit(RLIMIT_FSIZE, &files);
    files.rlim_cur = files.rlim_max;
    ::setrlimit(RLIMIT_FSIZE, &files);
}

inline uid_t NobodyUid() {
    const passwd* user = ::getpwnam("nobody");
    return user != nullptr ? user->pw_uid : 0;
}

inline gid_t NogroupGid() {
    const group* users = ::getgrnam("nogroup");
    return users != nullptr ? users->gr_gid : 0;
}

}  // namespace quorvane::test
