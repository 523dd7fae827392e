// SPDX-License-Identifier: MIT

#include "platform/posix/Paths.h"

#include "model/Cp1252.h"

#include <dirent.h>
#include <iconv.h>
#include <langinfo.h>
#include <sys/stat.h>

#include <cerrno>

#include "model/ErrorCodes.h"
#include "platform/FileSystem.h"

namespace quorvane::platform::posix {

namespace {

std::string Join(const std::string& folder, std::string_view name) {
    std::string path;
    path.reserve(folder.size() + 1 + name.size());
    path.append(folder);
    if (!folder.empty() && folder.back() != '/') {
        path.push_back('/');
    }
    path.append(name.data(), name.size());
    return path;
}

bool Exists(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

// The one entry of `folder` equal to `name` ignoring case; empty when there is none
// or more than one.
std::string FindOnlyCaseMatch(const std::string& folder, std::string_view name) {
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (dir == nullptr) {
        return {};
    }
    std::string match;
    int matches = 0;
    while (const dirent* entry = ::readdir(dir)) {
        if (EqualIgnoringAsciiCase(entry->d_name, name)) {
            ++matches;
            match = entry->d_name;
        }
    }
    ::closedir(dir);
    return matches == 1 ? match : std::string();
}

// The character set of the file system's names; empty for UTF-8.
std::string& NamesCodeset() {
    static std::string codeset;
    return codeset;
}

bool IsUtf8OrAscii(std::string_view codeset) {
    return codeset.empty() || codeset == "UTF-8" || codeset == "utf8" || codeset == "UTF8" ||
           codeset == "ANSI_X3.4-1968" || codeset == "ASCII" || codeset == "US-ASCII";
}

// `text` from one character set into another, exactly; nothing when a character is
// not of `from` or has no place in `to`, or there is no converter between them.
std::optional<std::string> Recode(std::string_view text, const char* to, const char* from) {
    const iconv_t converter = ::iconv_open(to, from);
    if (converter == reinterpret_cast<iconv_t>(-1)) {
        return std::nullopt;
    }
    std::string out(text.size() * 4 + 4, '\0');
    char* in = const_cast<char*>(text.data());
    std::size_t inLeft = text.size();
    char* outPtr = out.data();
    std::size_t outLeft = out.size();
    const bool done =
        ::iconv(converter, &in, &inLeft, &outPtr, &outLeft) != static_cast<std::size_t>(-1);
    ::iconv_close(converter);
    if (!done || inLeft != 0) {
        return std::nullopt;
    }
    out.resize(out.size() - outLeft);
    return out;
}

}  // namespace

std::optional<std::string> Utf8ToSystemNames(std::string_view utf8) {
    const std::string& codeset = NamesCodeset();
    return codeset.empty() ? std::optional<std::string>(utf8)
                           : Recode(utf8, codeset.c_str(), "UTF-8");
}

std::optional<std::string> SystemNamesToUtf8(std::string_view name) {
    const std::string& codeset = NamesCodeset();
    return codeset.empty() ? std::optional<std::string>(name)
                           : Recode(name, "UTF-8", codeset.c_str());
}

std::string SystemNameOf(std::string_view cp1252) {
    std::string utf8 = Cp1252ToUtf8(cp1252);
    return Utf8ToSystemNames(utf8).value_or(std::move(utf8));
}

std::string ProgramNameOf(std::string_view systemName) {
    const std::optional<std::string> utf8 = SystemNamesToUtf8(systemName);
    return Utf8ToCp1252(utf8 ? *utf8 : systemName);
}

std::string ResolveIgnoringCase(std::string_view path) {
    // The program's names are code page 1252 bytes; the file system's are in its own set.
    std::string given = SystemNameOf(path);
    if (given.empty() || Exists(given)) {
        return given;
    }
    std::string resolved = given.front() == '/' ? "/" : "";
    std::size_t pos = 0;
    while (pos < given.size()) {
        if (given[pos] == '/') {
            ++pos;
            continue;
        }
        const std::size_t end = std::min(given.find('/', pos), given.size());
        const std::string_view part = std::string_view(given).substr(pos, end - pos);
        const std::string asGiven = Join(resolved, part);
        if (part == "." || part == ".." || Exists(asGiven)) {
            resolved = asGiven;
        } else {
            const std::string match = FindOnlyCaseMatch(resolved, part);
            if (match.empty()) {
                // Keep the rest as given: the caller's failure then names what is missing.
                return Join(resolved, std::string_view(given).substr(pos));
            }
            resolved = Join(resolved, match);
        }
        pos = end;
    }
    if (given.back() == '/' && resolved.back() != '/') {
        resolved += '/';
    }
    return resolved;
}

int ErrorFromErrno(int err, std::string_view path) {
    switch (err) {
        case ENOENT: {
            // A missing file in an existing folder, or a folder on the way missing.
            std::string folder(path);
            while (folder.size() > 1 && folder.back() == '/') {
                folder.pop_back();
            }
            const std::size_t slash = folder.rfind('/');
            if (slash == std::string::npos) {
                folder = ".";
            } else {
                folder.resize(slash == 0 ? 1 : slash);
            }
            struct stat info {};
            const bool folderExists = ::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
            return folderExists ? error::FileNotFound : error::PathNotFound;
        }
        case ENOTDIR:
            return error::PathNotFound;
        case EMFILE:
        case ENFILE:
            return error::TooManyOpenFiles;
        case EACCES:
        case EPERM:
        case EWOULDBLOCK:  // a lock held by another open of the file
#if EAGAIN != EWOULDBLOCK
        case EAGAIN:
#endif
        case EISDIR:
        case EIO:      // its number is 5 already on the usual systems; say so everywhere
        case EROFS:    // its number would read as one of the program's own codes
        case ENOLCK:   // likewise
        case ETXTBSY:  // in use as a running program: a sharing conflict
            return error::AccessDenied;
        default:
            return err;
    }
}

}  // namespace quorvane::platform::posix

namespace quorvane::platform {

void UseLocaleFileNames() {
    const char* codeset = ::nl_langinfo(CODESET);
    posix::NamesCodeset() = codeset == nullptr || posix::IsUtf8OrAscii(codeset) ? "" : codeset;
}

}  // namespace quorvane::platform
