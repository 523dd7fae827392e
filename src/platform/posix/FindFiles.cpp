// SPDX-License-Identifier: MIT

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <string>
#include <vector>

#include "model/DirEntry.h"
#include "model/ErrorCodes.h"
#include "platform/FileProvider.h"
#include "platform/FileSystem.h"
#include "platform/posix/Paths.h"

namespace quorvane::platform {

namespace {

bool InGroup(gid_t group) {
    if (::getegid() == group) {
        return true;
    }
    const int count = ::getgroups(0, nullptr);
    if (count <= 0) {
        return false;
    }
    std::vector<gid_t> groups(static_cast<std::size_t>(count));
    const int got = ::getgroups(count, groups.data());
    for (int i = 0; i < got; ++i) {
        if (groups[static_cast<std::size_t>(i)] == group) {
            return true;
        }
    }
    return false;
}

// Read-only is taken from the mode bits of the class the user falls in (owner, group,
// others), not from access(): the superuser may write anything, and a file whose mode
// forbids writing should still show as read-only to it.
bool IsReadOnly(const struct stat& info) {
    if (::geteuid() == info.st_uid) {
        return (info.st_mode & S_IWUSR) == 0;
    }
    if (InGroup(info.st_gid)) {
        return (info.st_mode & S_IWGRP) == 0;
    }
    return (info.st_mode & S_IWOTH) == 0;
}

LocalDateTime LocalTimeOf(std::time_t when) {
    std::tm local{};
    if (::localtime_r(&when, &local) == nullptr) {
        return {};
    }
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
            local.tm_hour,        local.tm_min,     local.tm_sec};
}

// Adds the file `name` found at `path`, unless it is hidden and hidden files are not
// wanted. There are no short names and no system or archive bits on this system.
void AddFound(const std::string& path, const std::string& name, bool includeHidden,
              std::vector<FoundFile>& found) {
    const bool hidden = !name.empty() && name.front() == '.';
    if (hidden && !includeHidden) {
        return;
    }
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        return;  // vanished meanwhile, or a link to nothing
    }
    FoundFile file;
    file.Name = posix::ProgramNameOf(name);  // the system's name in the program's code page
    if (IsReadOnly(info)) {
        file.Attributes |= attrib::ReadOnly;
    }
    if (hidden) {
        file.Attributes |= attrib::Hidden;
    }
    if (S_ISDIR(info.st_mode)) {
        file.Attributes |= attrib::Directory;
    }
    file.Size = static_cast<std::int64_t>(info.st_size);
    file.Modified = LocalTimeOf(info.st_mtime);
    found.push_back(std::move(file));
}

bool IsDotEntry(std::string_view name) {
    return name == "." || name == "..";
}

}  // namespace

void FindFiles(std::string_view pattern, HiddenAndSystem hiddenAndSystem,
               std::vector<FoundFile>& found) {
    const bool includeHiddenAndSystem = hiddenAndSystem == HiddenAndSystem::Listed;
    if (FileProvider* provider = InstalledFileProvider();
        provider != nullptr && provider->Recognises(pattern)) {
        FoundFile file;
        if (provider->Find(pattern, file) == error::None &&
            (includeHiddenAndSystem ||
             (file.Attributes & (attrib::Hidden | attrib::System)) == 0)) {
            found.push_back(std::move(file));
        }
        return;
    }
    const std::size_t slash = pattern.rfind('/');
    const std::string_view folderPart =
        slash == std::string_view::npos ? std::string_view() : pattern.substr(0, slash + 1);
    const std::string_view namePart =
        slash == std::string_view::npos ? pattern : pattern.substr(slash + 1);
    if (namePart.empty() || IsDotEntry(namePart)) {
        return;
    }

    // One file at most: the one of that name, in whatever case it is stored. A name
    // here may itself hold "*" or "?": when it names an existing file, that file is
    // the one meant, not the others its name would match as a pattern.
    const bool wildcards = namePart.find_first_of("*?") != std::string_view::npos;
    const std::string resolved = posix::ResolveIgnoringCase(pattern);
    struct stat info {};
    if (!wildcards || ::lstat(resolved.c_str(), &info) == 0) {
        const std::size_t last = resolved.rfind('/');
        AddFound(resolved, last == std::string::npos ? resolved : resolved.substr(last + 1),
                 includeHiddenAndSystem, found);
        return;
    }

    const std::string folder =
        folderPart.empty() ? std::string(".") : posix::ResolveIgnoringCase(folderPart);
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) {
        return;
    }
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (IsDotEntry(name) || !MatchesWildcard(namePart, posix::ProgramNameOf(name))) {
            continue;
        }
        const std::string path = folder.back() == '/' ? folder + name : folder + "/" + name;
        AddFound(path, name, includeHiddenAndSystem, found);
    }
    ::closedir(dir);
}

bool SetWorkingDirectory(std::string_view path) {
    if (path.empty()) {
        return false;
    }
    return ::chdir(posix::ResolveIgnoringCase(path).c_str()) == 0;
}

}  // namespace quorvane::platform
