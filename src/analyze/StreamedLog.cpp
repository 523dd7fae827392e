// SPDX-License-Identifier: MIT

#include "analyze/StreamedLog.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "analyze/CommandError.h"
#include "model/ErrorCodes.h"
#include "platform/posix/Paths.h"

namespace quorvane::analyze {

namespace {

constexpr std::string_view StandardInput = "-";
constexpr std::size_t CopyChunk = std::size_t{1} << 20;

// A pipe, a FIFO or a device: bytes that come as they come, with no size to go by.
bool IsStream(const struct stat& info) {
    return S_ISFIFO(info.st_mode) || S_ISCHR(info.st_mode);
}

// A file in memory that no name in any folder leads to: it goes with the process.
int AnonymousFile() {
#if defined(__linux__)
    return ::memfd_create("quorvane-analyze log", MFD_CLOEXEC);
#else
    std::error_code ignored;
    std::string path =
        (std::filesystem::temp_directory_path(ignored) / "quorvane-analyze-XXXXXX").string();
    const int fd = ::mkstemp(path.data());
    if (fd >= 0) {
        ::unlink(path.c_str());
    }
    return fd;
#endif
}

int ReadRetrying(int fd, char* buffer, std::size_t size) {
    ssize_t n = -1;
    do {
        n = ::read(fd, buffer, size);
    } while (n < 0 && errno == EINTR);
    return static_cast<int>(n);
}

bool WriteAll(int fd, const char* bytes, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, bytes, size);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        bytes += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// Closes a descriptor when it goes.
struct Descriptor {
    int fd = -1;
    ~Descriptor() {
        if (fd >= 0) {
            ::close(fd);
        }
    }
};

}  // namespace

std::unique_ptr<StreamedLog> StreamedLog::Take(const std::string& path,
                                               const std::string& systemPath) {
    Descriptor source;
    int from = STDIN_FILENO;
    struct stat info {};
    if (path == StandardInput) {
        if (::fstat(STDIN_FILENO, &info) != 0 || !IsStream(info)) {
            return nullptr;  // a file, read as one (or none at all)
        }
    } else {
        if (::stat(systemPath.c_str(), &info) != 0 || !IsStream(info)) {
            return nullptr;
        }
        // A FIFO's open waits for its writer, as any reader of it does.
        do {
            source.fd = ::open(systemPath.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
        } while (source.fd < 0 && errno == EINTR);
        if (source.fd < 0) {
            throw CommandError(path,
                               ErrorMessage(platform::posix::ErrorFromErrno(errno, systemPath)));
        }
        from = source.fd;
    }

    Descriptor copy{AnonymousFile()};
    if (copy.fd < 0) {
        throw CommandError(path, ErrorMessage(error::InsufficientMemory));
    }
    std::vector<char> buffer(CopyChunk);
    std::int64_t size = 0;
    for (;;) {
        const int got = ReadRetrying(from, buffer.data(), buffer.size());
        if (got < 0) {
            // Whatever the stream is, this is why it cannot be read; a descriptor open
            // for writing only (EBADF) denies the reading.
            const int code = errno == EBADF ? error::AccessDenied
                                            : platform::posix::ErrorFromErrno(errno, systemPath);
            throw CommandError(path, ErrorMessage(code));
        }
        if (got == 0) {
            break;
        }
        if (!WriteAll(copy.fd, buffer.data(), static_cast<std::size_t>(got))) {
            // The memory it is kept in ran out.
            throw CommandError(path, ErrorMessage(error::InsufficientMemory));
        }
        size += got;
    }
    std::unique_ptr<StreamedLog> log(new StreamedLog(copy.fd, size));
    copy.fd = -1;
    return log;
}

StreamedLog::StreamedLog(int fd, std::int64_t size)
    : fd_(fd), size_(size), name_("/dev/fd/" + std::to_string(fd)) {}

StreamedLog::~StreamedLog() {
    ::close(fd_);
}

}  // namespace quorvane::analyze
