// SPDX-License-Identifier: MIT

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <string>
#include <utility>

#include "model/ErrorCodes.h"
#include "platform/FileProvider.h"
#include "platform/FileSystem.h"
#include "platform/posix/Locks.h"
#include "platform/posix/Paths.h"

namespace quorvane::platform {

namespace {

int Fd(std::intptr_t handle) {
    return static_cast<int>(handle);
}

int OpenRetrying(const char* path, int flags, mode_t permissions = 0) {
    int fd = -1;
    do {
        fd = ::open(path, flags, permissions);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

// Takes a lock on the open file without waiting; 0 or an error code. A lock held
// through another open gives 5. A file system that keeps no locks does not stop the
// open: the locks only keep this program's own opens apart.
int Lock(int fd, int kind) {
    int rc = -1;
    do {
        rc = ::flock(fd, kind | LOCK_NB);
    } while (rc < 0 && errno == EINTR);
    if (rc == 0) {
        return error::None;
    }
    const int err = errno;
    const int status = ::fcntl(fd, F_GETFL);
    if (status >= 0 && posix::LockFailureMeansNoLocks(err, kind, status & O_ACCMODE)) {
        return error::None;
    }
    return posix::ErrorFromErrno(err, {});
}

// The error of a call on an open file, where no name is at hand.
int FileError(int err) {
    return posix::ErrorFromErrno(err, {});
}

}  // namespace

bool posix::LockFailureMeansNoLocks(int err, int kind, int accessMode) {
    switch (err) {
        case ENOLCK:
        case EINVAL:
        case EOPNOTSUPP:
            return true;
        case EBADF:
            return (kind == LOCK_EX && accessMode == O_RDONLY) ||
                   (kind == LOCK_SH && accessMode == O_WRONLY);
        default:
            return false;
    }
}

NativeFile::~NativeFile() {
    // A destructor has no one to tell: a caller who needs the close's result calls Close().
    static_cast<void>(Close());
}

NativeFile::NativeFile(NativeFile&& other) noexcept
    : handle_(std::exchange(other.handle_, Invalid)), source_(std::move(other.source_)) {}

NativeFile& NativeFile::operator=(NativeFile&& other) noexcept {
    if (this != &other) {
        // The file replaced here is let go as the destructor lets it go.
        static_cast<void>(Close());
        handle_ = std::exchange(other.handle_, Invalid);
        source_ = std::move(other.source_);
    }
    return *this;
}

int NativeFile::Read(void* buffer, std::size_t size, std::size_t& got) {
    if (source_ != nullptr) {
        return source_->Read(buffer, size, got);
    }
    got = 0;
    ssize_t n = -1;
    do {
        n = ::read(Fd(handle_), buffer, size);
    } while (n < 0 && errno == EINTR);
    if (n < 0) {
        return FileError(errno);
    }
    got = static_cast<std::size_t>(n);
    return error::None;
}

int NativeFile::WriteAtEnd(const void* buffer, std::size_t size) {
    // One call, so that a line reaches the file whole even while others write to it
    // (the file is open in append mode, which puts every write at the end).
    std::size_t written = 0;
    const int code = WriteSomeAtEnd(buffer, size, written);
    if (code != error::None) {
        return code;
    }
    if (written != size) {
        // Only part of it fitted (a full disk, a file size limit). Take that part back, so
        // that the file holds whole lines only and a later write begins a line of its own.
        static_cast<void>(TakeBackEnd(written));  // should that fail, the part stays
        return ENOSPC;
    }
    return error::None;
}

int NativeFile::WriteSomeAtEnd(const void* buffer, std::size_t size, std::size_t& written) {
    written = 0;
    if (source_ != nullptr) {
        return error::AccessDenied;  // provided files are only read
    }
    ssize_t n = -1;
    do {
        n = ::write(Fd(handle_), buffer, size);
    } while (n < 0 && errno == EINTR);
    if (n < 0) {
        return FileError(errno);
    }
    if (n == 0 && size > 0) {
        return ENOSPC;  // took nothing and said no more
    }
    written = static_cast<std::size_t>(n);
    return error::None;
}

bool NativeFile::TakeBackEnd(std::size_t count) {
    if (source_ != nullptr || !IsOpen()) {
        return false;
    }
    // The write ended where this open's position now is; should another program have
    // written after it meanwhile, the bytes stay rather than cut off what came after.
    const off_t end = ::lseek(Fd(handle_), 0, SEEK_CUR);
    struct stat info {};
    if (end < 0 || static_cast<std::uint64_t>(end) < count || ::fstat(Fd(handle_), &info) != 0 ||
        info.st_size != end) {
        return false;
    }
    int rc = -1;
    do {
        rc = ::ftruncate(Fd(handle_), end - static_cast<off_t>(count));
    } while (rc < 0 && errno == EINTR);
    return rc == 0;
}

int NativeFile::Size(std::int64_t& size) const {
    if (source_ != nullptr) {
        return source_->Size(size);
    }
    size = 0;
    struct stat info {};
    if (::fstat(Fd(handle_), &info) != 0) {
        return FileError(errno);
    }
    size = static_cast<std::int64_t>(info.st_size);
    return error::None;
}

int NativeFile::Stamp(ContentStamp& stamp) const {
    stamp = {};
    if (source_ != nullptr) {
        // A provided file's bytes do not change behind its source, which checks that
        // itself (FileSource).
        return source_->Size(stamp.Size);
    }
    struct stat info {};
    if (::fstat(Fd(handle_), &info) != 0) {
        return FileError(errno);
    }
    constexpr std::int64_t NanosecondsPerSecond = 1'000'000'000;
    stamp.Size = static_cast<std::int64_t>(info.st_size);
    stamp.Modified = static_cast<std::int64_t>(info.st_mtim.tv_sec) * NanosecondsPerSecond +
                     static_cast<std::int64_t>(info.st_mtim.tv_nsec);
    return error::None;
}

int NativeFile::SeekToStart() {
    if (source_ != nullptr) {
        return source_->SeekToStart();
    }
    if (::lseek(Fd(handle_), 0, SEEK_SET) < 0) {
        return FileError(errno);
    }
    return error::None;
}

int NativeFile::Close() {
    if (!IsOpen()) {
        return error::None;
    }
    if (source_ != nullptr) {
        source_.reset();
        handle_ = Invalid;
        return error::None;
    }
    const int rc = ::close(Fd(std::exchange(handle_, Invalid)));
    // After EINTR the descriptor is gone all the same on this system.
    return rc != 0 && errno != EINTR ? FileError(errno) : error::None;
}

namespace {

// The system's name of the file a line file of `mode` opens: only a log to read is
// looked for ignoring case, a file to write is the very file named, so that what is
// written never lands in another one.
std::string SystemName(std::string_view path, AccessMode mode) {
    return mode == AccessMode::WriteShared ? posix::SystemNameOf(path)
                                           : posix::ResolveIgnoringCase(path);
}

// The lock that carries the sharing rules of `mode`.
int LockKind(AccessMode mode) {
    return mode == AccessMode::ReadOnlyExclusive ? LOCK_EX : LOCK_SH;
}

}  // namespace

int OpenFile(std::string_view path, AccessMode mode, NativeFile& file) {
    // The code returned is the open's; the file `file` held before is let go as the
    // destructor lets it go.
    static_cast<void>(file.Close());
    if (FileProvider* provider = InstalledFileProvider();
        provider != nullptr && mode != AccessMode::WriteShared && provider->Recognises(path)) {
        std::unique_ptr<FileSource> source;
        const int code = provider->Open(path, source);
        if (code == error::None) {
            file.source_ = std::move(source);
            file.handle_ = NativeFile::Provided;
        }
        return code;
    }
    const std::string resolved = SystemName(path, mode);
    // Non-blocking only while opening, so that a pipe's name cannot hang the program.
    int flags = O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
    flags |= mode == AccessMode::WriteShared ? (O_WRONLY | O_APPEND) : O_RDONLY;
    const int fd = OpenRetrying(resolved.c_str(), flags);
    if (fd < 0) {
        return posix::ErrorFromErrno(errno, resolved);
    }
    NativeFile opened;
    opened.handle_ = fd;

    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        return FileError(errno);
    }
    if (S_ISDIR(info.st_mode)) {
        return error::AccessDenied;
    }
    const int status = ::fcntl(fd, F_GETFL);
    if (status < 0 || ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK) < 0) {
        return FileError(errno);
    }
    // The sharing rules as locks: the exclusive reader holds the one exclusive lock,
    // every shared writer and shared reader a shared one, so none of them can open the
    // file while the exclusive reader has it, nor it while they do, and they do not stop
    // each other. A lock belongs to its open, so this holds between two opens in this
    // same process too, and it goes away with the descriptor.
    const int code = Lock(fd, LockKind(mode));
    if (code != error::None) {
        return code;
    }
    file = std::move(opened);
    return error::None;
}

bool HeldByAnotherOpen(std::string_view path, AccessMode mode) {
    // An open of its own that asks for the lock the mode takes: refused only while
    // another open holds one that conflicts with it.
    const std::string resolved = SystemName(path, mode);
    int fd = OpenRetrying(resolved.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        fd = OpenRetrying(resolved.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    }
    if (fd < 0) {
        return false;
    }
    int rc = -1;
    do {
        rc = ::flock(fd, LockKind(mode) | LOCK_NB);
    } while (rc < 0 && errno == EINTR);
    const bool held = rc != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return held;
}

bool ExistingFileFound(std::string_view path) {
    if (FileProvider* provider = InstalledFileProvider();
        provider != nullptr && provider->Recognises(path)) {
        FoundFile found;
        return provider->Find(path, found) == error::None;
    }
    struct stat info {};
    return ::stat(posix::ResolveIgnoringCase(path).c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

int CreateEmptyFile(std::string_view path) {
    // Exactly the name given: another file whose name differs only in case is not this
    // one, and must neither be emptied nor written.
    const std::string resolved = posix::SystemNameOf(path);
    const int fd = OpenRetrying(resolved.c_str(),
                                O_WRONLY | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666);
    if (fd < 0) {
        return posix::ErrorFromErrno(errno, resolved);
    }
    int result = error::None;
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        result = FileError(errno);
    } else if (S_ISREG(info.st_mode)) {
        // A file that is open for exclusive reading is not emptied under its reader.
        result = Lock(fd, LOCK_SH);
        if (result == error::None && ::ftruncate(fd, 0) != 0) {
            result = FileError(errno);
        }
    }
    ::close(fd);
    return result;
}

}  // namespace quorvane::platform
