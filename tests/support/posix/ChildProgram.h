// SPDX-License-Identifier: MIT

#pragma once

// A program run as a child process, set up as a shell would set it up (redirections,
// limits, environment, another user), and how it ended.
#include <grp.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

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

inline uid_t NobodyUid() {
    const passwd* user = ::getpwnam("nobody");
    return user != nullptr ? user->pw_uid : 0;
}

inline gid_t NogroupGid() {
    const group* users = ::getgrnam("nogroup");
    return users != nullptr ? users->gr_gid : 0;
}

}  // namespace quorvane::test
