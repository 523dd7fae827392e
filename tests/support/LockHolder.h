// SPDX-License-Identifier: MIT

#pragma once

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>
#include <string>

namespace quorvane::test {

// Another process that holds a lock on a file for as long as this object lives:
// exclusive (LOCK_EX), as a program that has the file to itself takes it, or shared
// (LOCK_SH), as a reader that lets others read takes it. The constructor returns once
// the child has the lock.
class LockHolder {
  public:
    explicit LockHolder(const std::string& path, int kind = LOCK_EX) {
        int ready[2];
        int release[2];
        if (::pipe(ready) != 0 || ::pipe(release) != 0) {
            throw std::runtime_error("pipe");
        }
        child_ = ::fork();
        if (child_ < 0) {
            throw std::runtime_error("fork");
        }
        if (child_ == 0) {
            ::close(ready[0]);
            ::close(release[1]);
            const int fd = ::open(path.c_str(), O_RDONLY);
            const char ok = fd >= 0 && ::flock(fd, kind) == 0 ? '1' : '0';
            (void)!::write(ready[1], &ok, 1);
            char ignored = 0;
            (void)!::read(release[0], &ignored, 1);  // returns when the parent closes it
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(release[0]);
        release_ = release[1];
        char ok = '0';
        const bool got = ::read(ready[0], &ok, 1) == 1;
        ::close(ready[0]);
        if (!got || ok != '1') {
            Release();
            throw std::runtime_error("the child could not lock " + path);
        }
    }
    ~LockHolder() { Release(); }
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;

  private:
    void Release() {
        if (release_ >= 0) {
            ::close(release_);
            release_ = -1;
        }
        if (child_ > 0) {
            int status = 0;
            ::waitpid(child_, &status, 0);
            child_ = -1;
        }
    }

    pid_t child_ = -1;
    int release_ = -1;
};

}  // namespace quorvane::test
