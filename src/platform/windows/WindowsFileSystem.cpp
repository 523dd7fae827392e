// SPDX-License-Identifier: MIT

// The file system on Windows, through the ANSI ("A") functions: the core's names are
// bytes in the ANSI code page and are passed on unconverted.
#include "platform/windows/WindowsApi.h"

#include <algorithm>
#include <string>
#include <utility>

#include "platform/FileProvider.h"
#include "platform/FileSystem.h"
#include "platform/windows/Win32Error.h"

namespace quorvane::platform {

namespace {

HANDLE AsHandle(std::intptr_t handle) {
    return reinterpret_cast<HANDLE>(handle);
}

// The largest piece one ReadFile or WriteFile call is given.
constexpr std::size_t MaxPiece = 1u << 30;

}  // namespace

NativeFile::~NativeFile() {
    // A destructor has no one to tell: a caller who needs the close's result calls Close().
    static_cast<void>(Close());
}

// No FileProvider serves this system (FileProvider.h): source_ only moves with the file.
NativeFile::NativeFile(NativeFile&& other) noexcept
    : handle_(other.handle_), source_(std::move(other.source_)) {
    other.handle_ = Invalid;
}

NativeFile& NativeFile::operator=(NativeFile&& other) noexcept {
    if (this != &other) {
        // The file replaced here is let go as the destructor lets it go.
        static_cast<void>(Close());
        handle_ = other.handle_;
        other.handle_ = Invalid;
        source_ = std::move(other.source_);
    }
    return *this;
}

int NativeFile::Read(void* buffer, std::size_t size, std::size_t& got) {
    got = 0;
    DWORD read = 0;
    const DWORD ask = static_cast<DWORD>(std::min(size, MaxPiece));
    if (!ReadFile(AsHandle(handle_), buffer, ask, &read, nullptr)) {
        return LastFileErrorCode();
    }
    got = read;
    return 0;
}

int NativeFile::WriteAtEnd(const void* buffer, std::size_t size) {
    // A WriteShared file is opened for appending only, so every write lands at the end
    // of the file, also after another program has made it longer.
    const char* bytes = static_cast<const char*>(buffer);
    if (size == 0) {
        std::size_t written = 0;
        return WriteSomeAtEnd(bytes, 0, written);
    }
    while (size > 0) {
        std::size_t written = 0;
        const int code = WriteSomeAtEnd(bytes, size, written);
        if (code != 0) {
            return code;
        }
        bytes += written;
        size -= written;
    }
    return 0;
}

int NativeFile::WriteSomeAtEnd(const void* buffer, std::size_t size, std::size_t& written) {
    written = 0;
    DWORD took = 0;
    const DWORD piece = static_cast<DWORD>(std::min(size, MaxPiece));
    if (!WriteFile(AsHandle(handle_), buffer, piece, &took, nullptr)) {
        return LastFileErrorCode();
    }
    if (took == 0 && piece > 0) {
        return ERROR_WRITE_FAULT;
    }
    written = took;
    return 0;
}

bool NativeFile::TakeBackEnd(std::size_t) {
    return false;  // a file open for appending only cannot be shortened through its handle
}

int NativeFile::Size(std::int64_t& size) const {
    LARGE_INTEGER value;
    if (!GetFileSizeEx(AsHandle(handle_), &value)) {
        size = 0;
        return LastFileErrorCode();
    }
    size = value.QuadPart;
    return 0;
}

int NativeFile::Stamp(ContentStamp& stamp) const {
    stamp = {};
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(AsHandle(handle_), &info)) {
        return LastFileErrorCode();
    }
    stamp.Size =
        static_cast<std::int64_t>((std::uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow);
    stamp.Modified =
        static_cast<std::int64_t>((std::uint64_t{info.ftLastWriteTime.dwHighDateTime} << 32) |
                                  info.ftLastWriteTime.dwLowDateTime);
    return 0;
}

int NativeFile::SeekToStart() {
    LARGE_INTEGER zero;
    zero.QuadPart = 0;
    if (!SetFilePointerEx(AsHandle(handle_), zero, nullptr, FILE_BEGIN)) {
        return LastFileErrorCode();
    }
    return 0;
}

int NativeFile::Close() {
    if (handle_ == Invalid) {
        return 0;
    }
    const HANDLE handle = AsHandle(handle_);
    handle_ = Invalid;
    return CloseHandle(handle) ? 0 : LastFileErrorCode();
}

namespace {

// ReadOnlyExclusive: no sharing at all, so the open fails with a sharing violation while
// any other handle to the file exists, and no other open succeeds meanwhile.
// WriteShared: append-only writing; others may read and write.
// ReadShared: reading that others may share for reading only, so that it fails while a
// writer or an exclusive reader has the file open, and they fail while it has.
void AccessAndSharing(AccessMode mode, DWORD& access, DWORD& share) {
    switch (mode) {
        case AccessMode::ReadOnlyExclusive:
            access = GENERIC_READ;
            share = 0;
            break;
        case AccessMode::ReadShared:
            access = GENERIC_READ;
            share = FILE_SHARE_READ;
            break;
        case AccessMode::WriteShared:
            access = FILE_APPEND_DATA | FILE_READ_ATTRIBUTES;
            share = FILE_SHARE_READ | FILE_SHARE_WRITE;
            break;
    }
}

// An existing file opened with the access and sharing of `mode`.
HANDLE OpenExisting(std::string_view path, AccessMode mode) {
    const std::string name(path);
    DWORD access = 0;
    DWORD share = 0;
    AccessAndSharing(mode, access, share);
    return CreateFileA(name.c_str(), access, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                       nullptr);
}

}  // namespace

int OpenFile(std::string_view path, AccessMode mode, NativeFile& file) {
    // The code returned is the open's; the file `file` held before is let go as the
    // destructor lets it go.
    static_cast<void>(file.Close());
    const HANDLE handle = OpenExisting(path, mode);
    if (handle == INVALID_HANDLE_VALUE) {
        return LastFileErrorCode();
    }
    // Without FILE_FLAG_BACKUP_SEMANTICS a directory does not open; should a file system
    // let one through, it is refused here all the same.
    BY_HANDLE_FILE_INFORMATION info;
    if (GetFileInformationByHandle(handle, &info) &&
        (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        CloseHandle(handle);
        return error::AccessDenied;
    }
    file.handle_ = reinterpret_cast<std::intptr_t>(handle);
    return 0;
}

bool HeldByAnotherOpen(std::string_view path, AccessMode mode) {
    const HANDLE handle = OpenExisting(path, mode);
    if (handle != INVALID_HANDLE_VALUE) {
        CloseHandle(handle);
        return false;
    }
    const DWORD error = GetLastError();
    return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION;
}

void UseLocaleFileNames() {
    // The ANSI functions take the code page's bytes as they are, whatever the locale.
}

bool ExistingFileFound(std::string_view path) {
    const std::string name(path);
    const DWORD attributes = GetFileAttributesA(name.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

int CreateEmptyFile(std::string_view path) {
    const std::string name(path);
    // Windows refuses to replace a hidden or system file unless the new one is asked for
    // with the same bits: keep them, so that such a file is emptied like any other.
    DWORD attributes = FILE_ATTRIBUTE_NORMAL;
    const DWORD existing = GetFileAttributesA(name.c_str());
    if (existing != INVALID_FILE_ATTRIBUTES) {
        const DWORD kept = existing & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
        if (kept != 0) {
            attributes = kept;
        }
    }
    const HANDLE handle =
        CreateFileA(name.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                    CREATE_ALWAYS, attributes, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        return LastFileErrorCode();
    }
    return CloseHandle(handle) ? 0 : LastFileErrorCode();
}

namespace {

// The last part of a path: what the wildcards of a lookup apply to.
std::string_view LastPart(std::string_view path) {
    const std::size_t slash = path.find_last_of("\\/:");
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

bool ToLocal(const FILETIME& utc, LocalDateTime& local) {
    // The zone's rule for the file's own date decides (summer time or not), as the
    // POSIX layer's localtime_r does.
    SYSTEMTIME universal;
    SYSTEMTIME zoned;
    if (!FileTimeToSystemTime(&utc, &universal) ||
        !SystemTimeToTzSpecificLocalTime(nullptr, &universal, &zoned)) {
        return false;
    }
    local.Year = zoned.wYear;
    local.Month = zoned.wMonth;
    local.Day = zoned.wDay;
    local.Hour = zoned.wHour;
    local.Minute = zoned.wMinute;
    local.Second = zoned.wSecond;
    return true;
}

}  // namespace

void FindFiles(std::string_view pattern, HiddenAndSystem hiddenAndSystem,
               std::vector<FoundFile>& found) {
    const bool includeHiddenAndSystem = hiddenAndSystem == HiddenAndSystem::Listed;
    const std::string query(pattern);
    const std::string_view wanted = LastPart(pattern);
    const bool wildcards = wanted.find_first_of("*?") != std::string_view::npos;
    WIN32_FIND_DATAA data;
    const HANDLE search = FindFirstFileA(query.c_str(), &data);
    if (search == INVALID_HANDLE_VALUE) {
        return;
    }
    do {
        const std::string_view name(data.cFileName);
        const std::string_view shortName(data.cAlternateFileName);
        if (name == "." || name == "..") {
            continue;
        }
        if (!includeHiddenAndSystem &&
            (data.dwFileAttributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) != 0) {
            continue;
        }
        // The system's own matching also lets "?" match nothing and tries the short
        // name; keep to the wildcard rules every platform shares, on either name. A name
        // without wildcards is the system's own match: it ignores the case of every
        // letter ("\xE9log.txt" finds "\xC9log.txt"), as opening the file does.
        if (wildcards && !MatchesWildcard(wanted, name) &&
            (shortName.empty() || !MatchesWildcard(wanted, shortName))) {
            continue;
        }
        FoundFile file;
        file.Name = name;
        file.ShortName = shortName;
        file.Attributes = static_cast<std::uint8_t>(data.dwFileAttributes & 0x37);
        file.Size = (static_cast<std::int64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
        if (!ToLocal(data.ftLastWriteTime, file.Modified)) {
            continue;
        }
        found.push_back(std::move(file));
    } while (FindNextFileA(search, &data));
    FindClose(search);
}

bool SetWorkingDirectory(std::string_view path) {
    const std::string name(path);
    return SetCurrentDirectoryA(name.c_str()) != 0;
}

}  // namespace quorvane::platform
