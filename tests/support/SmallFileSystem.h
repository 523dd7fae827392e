// SPDX-License-Identifier: MIT

#pragma once

// Linux only: a tiny file system of its own and file attributes, for tests of what
// happens when a disk is full or a file refuses to be changed.
#include <fcntl.h>
#include <linux/fs.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "support/TempDir.h"

namespace quorvane::test {

// A tmpfs of `bytes` bytes (whole pages) on a fresh folder, holding at most `files`
// files and folders when that is not 0. It is mounted in a mount
// namespace of this test process's own, so nothing outside sees it and it cannot
// outlive the process. Mounted() is false, with the reason in WhyNot(), where mounting
// is not allowed.
class SmallTmpfs {
  public:
    explicit SmallTmpfs(std::size_t bytes, std::size_t files = 0) {
        if (::unshare(CLONE_NEWNS) != 0) {
            whyNot_ = std::string("no mount namespace of its own: ") + std::strerror(errno);
            return;
        }
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
            whyNot_ = std::string("mounts cannot be made private: ") + std::strerror(errno);
            return;
        }
        std::string options = "size=" + std::to_string(bytes);
        if (files != 0) {
            options += ",nr_inodes=" + std::to_string(files);
        }
        if (::mount("tmpfs", dir_.Path().c_str(), "tmpfs", 0, options.c_str()) != 0) {
            whyNot_ = std::string("tmpfs cannot be mounted: ") + std::strerror(errno);
            return;
        }
        mounted_ = true;
    }
    ~SmallTmpfs() {
        if (mounted_) {
            ::umount2(dir_.Path().c_str(), MNT_DETACH);
        }
    }
    SmallTmpfs(const SmallTmpfs&) = delete;
    SmallTmpfs& operator=(const SmallTmpfs&) = delete;

    bool Mounted() const { return mounted_; }
    const std::string& WhyNot() const { return whyNot_; }
    const TempDir& Dir() const { return dir_; }

  private:
    TempDir dir_;
    bool mounted_ = false;
    std::string whyNot_;
};

// Sets an inode flag (FS_APPEND_FL as chattr +a, FS_IMMUTABLE_FL as chattr +i) on a
// file for as long as this object lives. Set() is false, with the reason in WhyNot(),
// where the file system or the process's rights do not allow it.
class FileFlag {
  public:
    FileFlag(const std::string& path, int flag) : path_(path), flag_(flag) { set_ = Change(true); }
    ~FileFlag() {
        if (set_) {
            Change(false);
        }
    }
    FileFlag(const FileFlag&) = delete;
    FileFlag& operator=(const FileFlag&) = delete;

    bool Set() const { return set_; }
    const std::string& WhyNot() const { return whyNot_; }

  private:
    bool Change(bool on) {
        const int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            whyNot_ = std::string("open: ") + std::strerror(errno);
            return false;
        }
        int flags = 0;
        bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        if (done) {
            flags = on ? (flags | flag_) : (flags & ~flag_);
            done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        if (!done) {
            whyNot_ = std::string("file flags cannot be set here: ") + std::strerror(errno);
        }
        ::close(fd);
        return done;
    }

    std::string path_;
    int flag_;
    bool set_ = false;
    std::string whyNot_;
};

}  // namespace quorvane::test
