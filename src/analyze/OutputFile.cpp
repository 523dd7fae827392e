// SPDX-License-Identifier: MIT

#include "analyze/OutputFile.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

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
constexpr std::size_t StreamChunk = std::size_t{1} << 16;
constexpr int MostLinks = 40;  // as the system follows symbolic links

std::string ErrnoMessage(int err, const std::string& path) {
    if (err == ENOSPC || err == EDQUOT || err == EFBIG || err == EPIPE) {
        // A full disk (no space, or no file left to make), a file size limit or a closed
        // pipe is what a failed write is to the file routines: Access Denied, as the
        // window's Save As reports it.
        return ErrorMessage(error::AccessDenied);
    }
    return ErrorMessage(platform::posix::ErrorFromErrno(err, path));
}

[[noreturn]] void Fail(const std::string& subject, int err, const std::string& path) {
    throw CommandError(subject, ErrnoMessage(err, path));
}

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

std::string BaseOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool AllDigits(std::string_view text) {
    return !text.empty() && text.size() < 10 &&
           text.find_first_not_of("0123456789") == std::string_view::npos;
}

// Where a name given for writing leads.
struct Destination {
    std::string Path;      // the name with every symbolic link of its last part followed
    int Descriptor = -1;   // this process's descriptor of that number, when it names one
    bool Foreign = false;  // another process's descriptor: written in place
};

// Whether `path` is an entry of a descriptor folder (/proc/PID/fd, also reached as
// /dev/fd or /proc/self/fd, or a thread's): its descriptor number, and whether the
// folder is this process's own.
bool InDescriptorFolder(const std::string& path, int& number, bool& own) {
    const std::string base = BaseOf(path);
    if (!AllDigits(base)) {
        return false;
    }
    const std::string folder = FolderOf(path);
    char* real = ::realpath(folder.empty() ? "." : folder.c_str(), nullptr);
    if (real == nullptr) {
        return false;
    }
    const std::string resolved(real);
    std::free(real);  // NOLINT(cppcoreguidelines-no-malloc): realpath's own allocation
    const std::string_view proc = "/proc/";
    if (!resolved.starts_with(proc) || !resolved.ends_with("/fd")) {
        return false;
    }
    // "PID/fd" or "PID/task/TID/fd".
    const std::string_view middle =
        std::string_view(resolved).substr(proc.size(), resolved.size() - proc.size() - 3);
    const std::size_t slash = middle.find('/');
    const std::string_view pid = middle.substr(0, slash);
    if (!AllDigits(pid)) {
        return false;
    }
    if (slash != std::string_view::npos) {
        const std::string_view rest = middle.substr(slash + 1);
        if (!rest.starts_with("task/") || !AllDigits(rest.substr(5))) {
            return false;
        }
    }
    own = std::stol(std::string(pid)) == static_cast<long>(::getpid());
    number = std::stoi(base);
    return true;
}

// Follows the symbolic links of the last part of `path` (the system follows those of
// its folders), stopping at a descriptor's name: what such a link points at is the
// file behind the descriptor, which is not to be replaced.
Destination Follow(const std::string& path) {
    Destination where{path};
    for (int link = 0; link <= MostLinks; ++link) {
        int number = -1;
        bool own = false;
        if (InDescriptorFolder(where.Path, number, own)) {
            where.Descriptor = own ? number : -1;
            where.Foreign = !own;
            return where;
        }
        struct stat info {};
        if (::lstat(where.Path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
            return where;
        }
        std::vector<char> target(static_cast<std::size_t>(info.st_size > 0 ? info.st_size : 255) +
                                 1);
        const ssize_t got = ::readlink(where.Path.c_str(), target.data(), target.size());
        if (got <= 0 || static_cast<std::size_t>(got) >= target.size()) {
            return where;  // changed meanwhile: the opens that follow say what is wrong
        }
        std::string next(target.data(), static_cast<std::size_t>(got));
        where.Path = next.front() == '/' ? next : FolderOf(where.Path) + next;
    }
    return where;  // a loop: the opens that follow fail with the system's reason
}

// The temporary file a signal is to remove: its folder and name, set before it exists
// is known to the handler (armed), with the signals held meanwhile.
volatile std::sig_atomic_t temporaryArmed = 0;
int temporaryFolder = -1;
std::array<char, 64> temporaryName{};

constexpr std::array CleanedUpSignals = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

extern "C" void RemoveTemporaryAndEnd(int signal) {
    // Only calls that are safe in a signal handler: the name was written out before.
    if (temporaryArmed != 0) {
        ::unlinkat(temporaryFolder, temporaryName.data(), 0);
    }
    std::signal(signal, SIG_DFL);
    std::raise(signal);  // delivered on return, with the signal's own ending
}

// Holds the signals that end the program, so that a temporary file is known to the
// handler as soon as it exists and a target is never left half-changed.
class SignalsHeld {
  public:
    SignalsHeld() {
        sigset_t set;
        sigemptyset(&set);
        for (const int signal : CleanedUpSignals) {
            sigaddset(&set, signal);
        }
        pthread_sigmask(SIG_BLOCK, &set, &previous_);
    }
    ~SignalsHeld() { pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;

  private:
    sigset_t previous_{};
};

void Disarm() {
    temporaryArmed = 0;
    std::atomic_signal_fence(std::memory_order_seq_cst);
}

// The permissions a new file gets here.
mode_t NewFileMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

bool WriteAll(int fd, const char* data, std::size_t size, off_t* at = nullptr) {
    while (size > 0) {
        const ssize_t n = at != nullptr ? ::pwrite(fd, data, size, *at) : ::write(fd, data, size);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            if (n == 0) {
                errno = ENOSPC;
            }
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
        if (at != nullptr) {
            *at += n;
        }
    }
    return true;
}

}  // namespace

void InstallSignalCleanup() {
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
    for (const int signal : CleanedUpSignals) {
        struct sigaction action {};
        if (::sigaction(signal, nullptr, &action) == 0 && action.sa_handler == SIG_IGN) {
            continue;  // ignored by whoever started the program (nohup): left so
        }
        action = {};
        action.sa_handler = RemoveTemporaryAndEnd;
        sigemptyset(&action.sa_mask);
        ::sigaction(signal, &action, nullptr);
    }
}

OutputFile::OutputFile(const std::optional<std::string>& target, std::ostream& out) {
    if (!target || *target == "-") {
        subject_ = "standard output";
        stream_ = &out;
        return;
    }
    subject_ = *target;
    // Exactly the name given: a file to write is never looked for ignoring case.
    const std::string name = ProgramName(*target);
    const Destination where = Follow(*target);
    if (where.Descriptor >= 0) {
        if (where.Descriptor == STDOUT_FILENO) {
            stream_ = &out;  // the same descriptor, in order with what else goes there
        } else {
            UseDescriptor(where.Descriptor);
        }
        return;
    }
    if (where.Foreign) {
        writeName_ = name;
        return;
    }
    finalPath_ = where.Path;
    struct stat info {};
    if (::stat(finalPath_.c_str(), &info) == 0) {
        if (S_ISDIR(info.st_mode)) {
            throw CommandError(subject_, ErrorMessage(error::AccessDenied));
        }
        if (!S_ISREG(info.st_mode)) {
            writeName_ = name;  // a device or a pipe: written as it is
            return;
        }
        // The open the window's Save As makes of the file, kept until it is replaced: it
        // refuses a file this user may not write and one held for exclusive reading, and
        // holds it as Save As would meanwhile.
        const int code = platform::OpenFile(name, platform::AccessMode::WriteShared, held_);
        if (code != error::None) {
            throw CommandError(subject_, ErrorMessage(code));
        }
        existing_ = info;
    } else if (errno != ENOENT) {
        Fail(subject_, errno, finalPath_);
    }
    try {
        MakeTemporaryFile();
    } catch (...) {
        RemoveTemporaryFile();  // a constructor that throws has no destructor run
        throw;
    }
}

OutputFile::~OutputFile() {
    RemoveTemporaryFile();
}

void OutputFile::UseDescriptor(int fd) {
    const int status = ::fcntl(fd, F_GETFL);
    if (status < 0) {
        Fail(subject_, ENOENT, "/");  // no such descriptor, as no such file
    }
    if ((status & O_ACCMODE) == O_RDONLY) {
        throw CommandError(subject_, ErrorMessage(error::AccessDenied));
    }
    descriptor_ = fd;
    buffer_.reserve(StreamChunk);
}

int OutputFile::OpenTemporaryFile(const std::string& folder) {
#ifdef O_PATH
    constexpr int FolderAccess = O_PATH;  // the folder need not be readable, only searched
#else
    constexpr int FolderAccess = O_RDONLY;
#endif
    folder_ = ::open(folder.empty() ? "." : folder.c_str(), FolderAccess | O_DIRECTORY | O_CLOEXEC);
    if (folder_ < 0) {
        return errno;
    }
    // A short name, so that it fits wherever the target's does: hidden, and with a
    // random part no other run picks at the same moment.
    constexpr std::string_view Letters = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device random;
    std::uniform_int_distribution<std::size_t> pick(0, Letters.size() - 1);
    int err = EEXIST;
    for (int attempt = 0; attempt < 100 && err == EEXIST; ++attempt) {
        std::string base = ".quorvane-";
        for (int i = 0; i < 8; ++i) {
            base += Letters[pick(random)];
        }
        const SignalsHeld held;
        // Readable by its owner only until it takes the target's place.
        temporary_ = ::openat(folder_, base.c_str(),
                              O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (temporary_ >= 0) {
            temporaryName_ = base;
            base.copy(temporaryName.data(), temporaryName.size() - 1);
            temporaryName[base.size()] = '\0';
            temporaryFolder = folder_;
            std::atomic_signal_fence(std::memory_order_seq_cst);
            temporaryArmed = 1;
            temporaryPath_ = folder + base;
            return 0;
        }
        err = errno;
    }
    ::close(folder_);
    folder_ = -1;
    return err;
}

void OutputFile::MakeTemporaryFile() {
    const int err = OpenTemporaryFile(FolderOf(finalPath_));
    if (err != 0) {
        // A folder this user may not add to, holding a file the user may write (Save As's
        // open of it succeeded): the output is made in the temporary folder, then copied
        // into the file.
        const char* const temporary = std::getenv("TMPDIR");
        std::string folder = temporary != nullptr && *temporary != '\0' ? temporary : "/tmp";
        if (folder.back() != '/') {
            folder += '/';
        }
        if (!existing_ || (err != EACCES && err != EPERM) || OpenTemporaryFile(folder) != 0) {
            Fail(subject_, err, finalPath_);
        }
        copyInto_ = true;
    }
    // The file routines reach it through its descriptor, whose name is short whatever
    // the folder's; without that, through its full name.
    writeName_ = "/proc/self/fd/" + std::to_string(temporary_);
    if (::access(writeName_.c_str(), F_OK) != 0) {
        writeName_ = Utf8ToCp1252(temporaryPath_);
        if (writeName_.size() > NameLength || Cp1252ToUtf8(writeName_) != temporaryPath_) {
            throw CommandError(subject_, ErrorMessage(error::InvalidFilename));
        }
    }
}

void OutputFile::RemoveTemporaryFile() {
    if (temporary_ >= 0) {
        const SignalsHeld held;
        if (!temporaryName_.empty()) {
            ::unlinkat(folder_, temporaryName_.c_str(), 0);
        }
        Disarm();
        ::close(temporary_);
        temporary_ = -1;
    }
    if (folder_ >= 0) {
        ::close(folder_);
        folder_ = -1;
    }
}

void OutputFile::Write(std::string_view bytes) {
    if (stream_ != nullptr) {
        stream_->write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!*stream_) {
            throw CommandError(subject_, ErrorMessage(error::AccessDenied));  // a failed write
        }
    } else if (descriptor_ >= 0) {
        buffer_.append(bytes);
        if (buffer_.size() >= StreamChunk) {
            FlushDescriptor();
        }
    } else {
        if (!writer_) {
            writer_ = std::make_unique<FileWriter>(writeName_, subject_);
        }
        writer_->Write(bytes);
    }
}

void OutputFile::FlushDescriptor() {
    const bool written = WriteAll(descriptor_, buffer_.data(), buffer_.size());
    buffer_.clear();
    if (!written) {
        Fail(subject_, errno, subject_);
    }
}

void OutputFile::Commit() {
    if (writer_) {
        writer_->Finish();
    }
    if (stream_ != nullptr) {
        stream_->flush();
        if (!*stream_) {
            throw CommandError(subject_, ErrorMessage(error::AccessDenied));  // a failed write
        }
        return;
    }
    if (descriptor_ >= 0) {
        FlushDescriptor();
        return;
    }
    if (temporary_ < 0) {
        return;  // written in place
    }
    const SignalsHeld held;  // the target changes whole, or not at all
    if (copyInto_ || (existing_ && existing_->st_nlink > 1)) {
        // Made elsewhere, or every name of the file is to show the one file.
        CopyIntoTarget();
    } else {
        Replace();
    }
    // Nothing was written through the held open, so its close can lose nothing.
    static_cast<void>(held_.Close());
    RemoveTemporaryFile();
}

void OutputFile::Replace() {
    // On the disk before the name points at it, so that no crash leaves an empty or
    // partial file under the target's name.
    if (::fsync(temporary_) != 0) {
        Fail(subject_, errno, finalPath_);
    }
    mode_t mode = NewFileMode();
    if (existing_) {
        struct stat made {};
        if (::fstat(temporary_, &made) != 0) {
            Fail(subject_, errno, finalPath_);
        }
        if ((made.st_uid != existing_->st_uid || made.st_gid != existing_->st_gid) &&
            ::fchown(temporary_, existing_->st_uid, existing_->st_gid) != 0) {
            // A file of another owner, or of a group this user is not in: the new file
            // could not be the old one's, so the old one takes the new contents.
            CopyIntoTarget();
            return;
        }
        mode = existing_->st_mode & 07777;
    }
    // After the owner, whose change would drop a set-user-ID bit.
    if (::fchmod(temporary_, mode) != 0) {
        Fail(subject_, errno, finalPath_);
    }
    if (::renameat(folder_, temporaryName_.c_str(), folder_, BaseOf(finalPath_).c_str()) != 0) {
        Fail(subject_, errno, finalPath_);
    }
    Disarm();
    temporaryName_.clear();  // it is the target now
}

void OutputFile::CopyIntoTarget() {
    struct stat made {};
    if (::fstat(temporary_, &made) != 0) {
        Fail(subject_, errno, finalPath_);
    }
    const off_t size = made.st_size;
    // What could stop the copy half-way is checked first: the user's right to write the
    // file, the disk space for its new length.
    const int target = ::open(finalPath_.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
    if (target < 0) {
        Fail(subject_, errno, finalPath_);
    }
    const auto fail = [&](int err) {
        ::close(target);
        Fail(subject_, err, finalPath_);
    };
#ifdef FALLOC_FL_KEEP_SIZE
    // The disk space for the new length, taken before the first byte changes.
    if (size > 0 && ::fallocate(target, FALLOC_FL_KEEP_SIZE, 0, size) != 0 &&
        (errno == ENOSPC || errno == EDQUOT || errno == EFBIG)) {
        fail(errno);
    }
#endif
    std::vector<char> chunk(WriteChunk);
    off_t from = 0;
    off_t to = 0;
    while (from < size) {
        const ssize_t got = ::pread(temporary_, chunk.data(), chunk.size(), from);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            fail(got == 0 ? EIO : errno);
        }
        from += got;
        if (!WriteAll(target, chunk.data(), static_cast<std::size_t>(got), &to)) {
            fail(errno);
        }
    }
    if (::ftruncate(target, size) != 0 || ::fsync(target) != 0) {
        fail(errno);
    }
    if (::close(target) != 0 && errno != EINTR) {
        Fail(subject_, errno, finalPath_);
    }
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
