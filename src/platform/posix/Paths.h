// SPDX-License-Identifier: MIT

#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quorvane::platform::posix {

// Names on the file system are bytes in one character set: UTF-8, as the window's
// toolkit has them, unless UseLocaleFileNames (FileSystem.h) made it the locale's.
// `utf8` in that set, exactly; nothing when a character has no place in it.
std::optional<std::string> Utf8ToSystemNames(std::string_view utf8);
// A name in that set (as the file system gives it, or as a user types it) as UTF-8,
// exactly; nothing when it is not a name of that set.
std::optional<std::string> SystemNamesToUtf8(std::string_view name);
// A name of the program's (code page 1252) as the file system takes it: in the names'
// set, or in UTF-8 where that set lacks one of its characters.
std::string SystemNameOf(std::string_view cp1252);
// A name the file system gives, in the program's code page 1252 (a character the code
// page has not becomes "?").
std::string ProgramNameOf(std::string_view systemName);

// POSIX names are case-sensitive, but the names in and around boot logs come from a
// system whose names are not. A path that does not exist as given is resolved one
// component at a time: a component missing from its directory is replaced by the one
// entry of that directory equal to it ignoring the case of A to Z. Where there is no
// such entry, or more than one, resolving stops and the rest of the path is kept as
// given, so that the failure that follows names the part that is missing.
// `path` is in code page 1252, like every text of the program; the result is the
// system's path (SystemNameOf) to hand to it.
std::string ResolveIgnoringCase(std::string_view path);

// The error code of a failed call on `path` with errno `err`: a missing file (ENOENT)
// is 2 when its folder exists and 3 when a folder on the way is missing, and a file
// given as a folder (ENOTDIR) is 3; too many open files (EMFILE, ENFILE) is 4; no
// permission, a lock held elsewhere, a folder given as a file, a file in use as a
// running program, an input/output error, and EROFS and ENOLCK, whose numbers would read
// as the program's own codes 30 and 37, are 5; any other error keeps its own number.
[[nodiscard]] int ErrorFromErrno(int err, std::string_view path);

}  // namespace quorvane::platform::posix
