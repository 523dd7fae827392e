#include "diskimage/ImageFiles.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "diskimage/DiskImage.h"
#include "model/ErrorCodes.h"
#include "platform/posix/Paths.h"

namespace quorvane::diskimage {

namespace {

thread_local std::string lastFailure;

constexpr std::string_view DefaultLog = "BOOTLOG.TXT";

bool IsImageFile(std::string_view name, std::string& utf8) {
    if (name.empty()) {
        return false;
    }
    utf8 = platform::posix::ResolveIgnoringCase(name);
    struct stat info {};
    return ::stat(utf8.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
           FormatOfFile(utf8) != ImageFormat::Unknown;
}

bool IsLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// What identifies one state of the image file: a change of any of these while a file
// is read from it means the bytes read may mix two states.
struct Stamp {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};

    bool operator==(const Stamp& other) const {
        return device == other.device && inode == other.inode && size == other.size &&
               modified.tv_sec == other.modified.tv_sec &&
               modified.tv_nsec == other.modified.tv_nsec;
    }
};

bool StampOf(const std::string& utf8, Stamp& stamp) {
    struct stat info {};
    if (::stat(utf8.c_str(), &info) != 0) {
        return false;
    }
    stamp = {info.st_dev, info.st_ino, info.st_size, info.st_mtim};
    return true;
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

int Fail(const ImageName& name, const std::string& message) {
    lastFailure = name.Image;
    lastFailure += ": ";
    lastFailure += message;
    return error::AccessDenied;
}

// One read of the file from the image into `fd`.
int Extract(const ImageName& name, int fd) {
    DiskImage image;
    std::string message;
    if (!image.Open(name.ImageUtf8, message)) {
        return Fail(name, message);
    }
    FatEntry file;
    const int code = image.Find(name.Drive, name.Path, file, message);
    if (code != error::None) {
        return message.empty() ? code : Fail(name, message);
    }
    if (!image.Read(
            name.Drive, name.Path,
            [fd](const char* bytes, std::size_t size) { return WriteAll(fd, bytes, size); },
            message)) {
        return Fail(name, message);
    }
    return error::None;
}

}  // namespace

bool ParseImageName(std::string_view name, ImageName& parsed) {
    std::string utf8;
    std::string_view rest;
    bool found = false;
    if (IsImageFile(name, utf8)) {
        parsed.Image = std::string(name);
        found = true;
    } else {
        // The image is the shortest leading part before a colon that is one; a part that
        // is an ordinary file ends the search.
        for (std::size_t colon = name.find(':'); colon != std::string_view::npos;
             colon = name.find(':', colon + 1)) {
            const std::string_view head = name.substr(0, colon);
            if (IsImageFile(head, utf8)) {
                parsed.Image = std::string(head);
                rest = name.substr(colon + 1);
                found = true;
                break;
            }
        }
    }
    if (!found) {
        return false;
    }
    parsed.ImageUtf8 = std::move(utf8);
    parsed.Drive = 'C';
    if (rest.size() >= 2 && IsLetter(rest[0]) && rest[1] == ':') {
        parsed.Drive = static_cast<char>(rest[0] & ~0x20);
        rest.remove_prefix(2);
    }
    parsed.Path = rest.find_first_not_of("\\/") == std::string_view::npos ? std::string(DefaultLog)
                                                                          : std::string(rest);
    return true;
}

bool ImageFiles::Recognises(std::string_view path) {
    ImageName name;
    return ParseImageName(path, name);
}

int ImageFiles::Open(std::string_view path, std::intptr_t& handle) {
    lastFailure.clear();
    ImageName name;
    if (!ParseImageName(path, name)) {
        return error::FileNotFound;
    }
    // The bytes go to an anonymous file in memory, sealed once written: the reader then
    // sees a file of a fixed size that nothing changes behind it. Read twice at most when
    // the image changed during the first read.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const int fd = ::memfd_create("quorvane-image-file", MFD_CLOEXEC | MFD_ALLOW_SEALING);
        if (fd < 0) {
            return errno == EMFILE || errno == ENFILE ? error::TooManyOpenFiles
                                                      : error::InsufficientMemory;
        }
        Stamp before;
        Stamp after;
        const bool stamped = StampOf(name.ImageUtf8, before);
        const int code = Extract(name, fd);
        if (code != error::None) {
            ::close(fd);
            return code;
        }
        if (!stamped || !StampOf(name.ImageUtf8, after) || !(before == after)) {
            ::close(fd);
            lastFailure.clear();
            if (attempt == 0) {
                continue;
            }
            return Fail(name, "the image changed while the file was read from it");
        }
        if (::fcntl(fd, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE | F_SEAL_SEAL) !=
                0 ||
            ::lseek(fd, 0, SEEK_SET) != 0) {
            ::close(fd);
            return error::AccessDenied;
        }
        handle = fd;
        return error::None;
    }
    return error::AccessDenied;
}

int ImageFiles::Find(std::string_view path, platform::FoundFile& found) {
    lastFailure.clear();
    ImageName name;
    if (!ParseImageName(path, name)) {
        return error::FileNotFound;
    }
    DiskImage image;
    std::string message;
    if (!image.Open(name.ImageUtf8, message)) {
        return Fail(name, message);
    }
    FatEntry file;
    const int code = image.Find(name.Drive, name.Path, file, message);
    if (code != error::None) {
        return message.empty() ? code : Fail(name, message);
    }
    found.Name = file.Name;
    // As Windows reports it: an 8.3 name only beside a long name that differs from it.
    found.ShortName = file.Name == file.ShortName ? std::string() : file.ShortName;
    found.Attributes = file.Attributes;
    found.Size = file.Size;
    found.Modified = DosDateTime(file.Date, file.Time);
    return error::None;
}

void InstallImageFiles() {
    static ImageFiles files;
    if (platform::InstalledFileProvider() == nullptr) {
        platform::SetFileProvider(&files);
    }
}

std::string LastImageFailure() {
    return lastFailure;
}

}  // namespace quorvane::diskimage
