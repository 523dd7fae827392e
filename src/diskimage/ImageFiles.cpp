// SPDX-License-Identifier: MIT

#include "diskimage/ImageFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <utility>

#include "diskimage/DiskImage.h"
#include "model/ErrorCodes.h"
#include "model/FixedText.h"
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

int Fail(const std::string& message) {
    lastFailure = message;
    return error::AccessDenied;
}

// Opens the image and the file in it; 0, or the error code with lastFailure set when
// the image is at fault.
int OpenInImage(const ImageName& name, DiskImage& image, DiskFile& file) {
    std::string message;
    if (!image.Open(name.ImageUtf8, message)) {
        return Fail(message);
    }
    const int code = image.OpenFile(name.Drive, name.Path, file, message);
    if (code != error::None) {
        return message.empty() ? code : Fail(message);
    }
    return error::None;
}

// A file in an image, read straight from it. At the end of the file the image is
// looked at afresh: when the file's entry or its clusters have moved meanwhile (the
// machine wrote a new log during the read), the read fails rather than hand over bytes
// of two logs.
class ImageFileSource final : public platform::FileSource {
  public:
    explicit ImageFileSource(ImageName name) : name_(std::move(name)) {}

    int Open() { return OpenInImage(name_, image_, file_); }

    int Read(void* buffer, std::size_t size, std::size_t& got) override {
        got = 0;
        if (position_ >= file_.Size()) {
            return Recheck();
        }
        std::string message;
        const std::int64_t n = file_.ReadAt(position_, static_cast<char*>(buffer), size, message);
        if (n < 0) {
            return Fail(message);
        }
        position_ += n;
        got = static_cast<std::size_t>(n);
        return error::None;
    }

    int Size(std::int64_t& size) const override {
        size = file_.Size();
        return error::None;
    }

    int SeekToStart() override {
        position_ = 0;
        checked_ = false;
        return error::None;
    }

  private:
    int Recheck() {
        if (checked_) {
            return error::None;
        }
        checked_ = true;
        DiskImage now;
        DiskFile again;
        if (OpenInImage(name_, now, again) != error::None || !again.SameAs(file_)) {
            return Fail("the file changed in the image while it was read");
        }
        return error::None;
    }

    ImageName name_;
    DiskImage image_;  // before file_, which reads through it
    DiskFile file_;
    std::int64_t position_ = 0;
    bool checked_ = false;
};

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
    // Each name starts afresh: a failure belongs to the name that gave it.
    lastFailure.clear();
    ImageName name;
    return ParseImageName(path, name);
}

int ImageFiles::Open(std::string_view path, std::unique_ptr<platform::FileSource>& file) {
    lastFailure.clear();
    ImageName name;
    if (!ParseImageName(path, name)) {
        return error::FileNotFound;
    }
    auto source = std::make_unique<ImageFileSource>(std::move(name));
    const int code = source->Open();
    if (code == error::None) {
        file = std::move(source);
    }
    return code;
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
        return Fail(message);
    }
    FatEntry file;
    const int code = image.Find(name.Drive, name.Path, file, message);
    if (code != error::None) {
        return message.empty() ? code : Fail(message);
    }
    found.Name = file.Name;
    // As Windows reports it: an 8.3 name only beside a long name that differs from it.
    found.ShortName = file.Name == file.ShortName ? std::string() : file.ShortName;
    found.Attributes = file.Attributes;
    found.Size = file.Size;
    found.Modified = DosDateTime(file.Date, file.Time);
    return error::None;
}

std::string ImageFiles::ShownName(std::string_view path) {
    ImageName name;
    if (!ParseImageName(path, name)) {
        return {};
    }
    const std::size_t slash = name.Image.find_last_of("/\\");
    std::string shown = slash == std::string::npos ? name.Image : name.Image.substr(slash + 1);
    shown += ": ";
    if (name.Drive != 'C') {
        shown += name.Drive;
        shown += ":\\";
    }
    const std::size_t start = name.Path.find_first_not_of("\\/");
    for (char c : name.Path.substr(start == std::string::npos ? 0 : start)) {
        shown += c == '/' ? '\\' : UpperAscii(c);
    }
    return shown;
}

std::string ImageFiles::Container(std::string_view path) {
    ImageName name;
    return ParseImageName(path, name) ? name.Image : std::string();
}

std::string ImageFiles::LastFailure() {
    return lastFailure;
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
