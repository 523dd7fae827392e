#include "analyze/OutputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>

#include "analyze/CommandError.h"
#include "analyze/LoadLog.h"
#include "model/Cp1252.h"
#include "model/ErrorCodes.h"
#include "model/FixedText.h"
#include "platform/FileSystem.h"
#include "platform/posix/Paths.h"

namespace quorvane::analyze {

namespace {

constexpr std::size_t NameLength = FileNameText::Length;
constexpr std::size_t WriteChunk = 1 << 20;

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return "";
    }
    return path.substr(0, slash + 1);
}

std::string ErrnoMessage(int err, const std::string& path) {
    if (err == ENOSPC || err == EDQUOT || err == EFBIG) {
        // A full disk (no room, or no file left to make) is what a failed write is to
        // the file routines: Access Denied, as the window's Save As reports it.
        return ErrorMessage(error::AccessDenied);
    }
    return ErrorMessage(platform::posix::ErrorFromErrno(err, path));
}

// Makes a new, empty file of a name no one else uses in `folder`, with the permissions
// a new file gets; its UTF-8 path.
std::string MakeTemporaryFile(const std::string& folder, const std::string& subject) {
    std::random_device random;
    int lastError = EEXIST;
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string path = folder + ".quorvane-analyze-" + std::to_string(::getpid()) + "-" +
                           std::to_string(random() % 1000000) + ".tmp";
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            ::close(fd);
            return path;
        }
        lastError = errno;
        if (lastError != EEXIST) {
            break;
        }
    }
    throw CommandError(subject, ErrnoMessage(lastError, folder + "x"));
}

}  // namespace

OutputFile::OutputFile(std::optional<std::string> target) : target_(std::move(target)) {
    if (!target_) {
        subject_ = "standard output";
        std::error_code ignored;
        std::string folder = std::filesystem::temp_directory_path(ignored).string();
        if (folder.empty()) {
            folder = "/tmp";
        }
        if (folder.back() != '/') {
            folder += '/';
        }
        tempPath_ = MakeTemporaryFile(folder, subject_);
    } else {
        subject_ = *target_;
        const std::string name = ProgramName(*target_);
        // The file the viewer's file routines would open for this name.
        finalPath_ = platform::posix::ResolveIgnoringCase(name);
        struct stat info {};
        if (::lstat(finalPath_.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
            std::error_code failed;
            const auto real = std::filesystem::canonical(finalPath_, failed);
            if (!failed) {
                finalPath_ = real.string();
            }
        }
        if (::stat(finalPath_.c_str(), &info) == 0 && !S_ISREG(info.st_mode) &&
            !S_ISDIR(info.st_mode)) {
            writeName_ = name;  // a device or a pipe: written as it is
            return;
        }
        if (::stat(finalPath_.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
            throw CommandError(subject_, ErrorMessage(error::AccessDenied));
        }
        tempPath_ = MakeTemporaryFile(FolderOf(finalPath_), subject_);
    }
    writeName_ = Utf8ToCp1252(tempPath_);
    if (writeName_.size() > NameLength || Cp1252ToUtf8(writeName_) != tempPath_) {
        ::unlink(tempPath_.c_str());
        tempPath_.clear();
        throw CommandError(subject_, ErrorMessage(error::InvalidFilename));
    }
}

OutputFile::~OutputFile() {
    if (!tempPath_.empty()) {
        ::unlink(tempPath_.c_str());
    }
}

void OutputFile::Commit(std::ostream& out) {
    if (tempPath_.empty()) {
        return;  // written in place
    }
    if (!target_) {
        std::ifstream in(tempPath_, std::ios::binary);
        // Inserting a stream that has nothing to give fails the output stream, and an
        // empty view writes nothing: such a file is not copied.
        if (in.peek() != std::ifstream::traits_type::eof()) {
            out << in.rdbuf();
        }
        out.flush();
        if (!in || !out) {
            throw CommandError(subject_, ErrorMessage(error::AccessDenied));  // as a failed write
        }
        return;
    }
    // On the disk before the name points at it, so that no crash leaves an empty or
    // partial file under the target's name.
    const int fd = ::open(tempPath_.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || ::fsync(fd) != 0) {
        const int err = errno;
        if (fd >= 0) {
            ::close(fd);
        }
        throw CommandError(subject_, ErrnoMessage(err, tempPath_));
    }
    struct stat existing {};
    if (::stat(finalPath_.c_str(), &existing) == 0) {
        ::fchmod(fd, existing.st_mode & 07777);
    }
    ::close(fd);
    if (std::rename(tempPath_.c_str(), finalPath_.c_str()) != 0) {
        throw CommandError(subject_, ErrnoMessage(errno, finalPath_));
    }
    tempPath_.clear();
}

FileWriter::FileWriter(const std::string& name, std::string subject)
    : subject_(std::move(subject)) {
    int code = platform::CreateEmptyFile(name);
    if (code == 0) {
        code = platform::OpenFile(name, platform::AccessMode::WriteShared, file_);
    }
    if (code != 0) {
        throw CommandError(subject_, ErrorMessage(code));
    }
    buffer_.reserve(WriteChunk);
}

void FileWriter::Write(std::string_view bytes) {
    buffer_.append(bytes);
    if (buffer_.size() >= WriteChunk) {
        Flush();
    }
}

void FileWriter::Flush() {
    if (buffer_.empty()) {
        return;
    }
    const int code = file_.WriteAtEnd(buffer_.data(), buffer_.size());
    buffer_.clear();
    if (code != 0) {
        // As the file routines report a failed write (a full disk, a file that may grow
        // no more): Access Denied, whatever the system's reason.
        throw CommandError(subject_, ErrorMessage(error::AccessDenied));
    }
}

void FileWriter::Finish() {
    Flush();
    const int code = file_.Close();
    if (code != 0) {
        throw CommandError(subject_, ErrorMessage(code));
    }
}

}  // namespace quorvane::analyze
