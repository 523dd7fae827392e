#pragma once

#include <string>
#include <string_view>

namespace quorvane::platform::posix {

// POSIX names are case-sensitive, but the names in and around boot logs come from a
// system whose names are not. A path that does not exist as given is resolved one
// component at a time: a component missing from its directory is replaced by the one
// entry of that directory equal to it ignoring the case of A to Z. Where there is no
// such entry, or more than one, resolving stops and the rest of the path is kept as
// given, so that the failure that follows names the part that is missing.
// `path` is in code page 1252, like every text of the program; the result is the
// UTF-8 path to hand to the system.
std::string ResolveIgnoringCase(std::string_view path);

// The error code of a failed call on `path` with errno `err`: a missing file (ENOENT)
// is 2 when its folder exists and 3 when a folder on the way is missing, and a file
// given as a folder (ENOTDIR) is 3; too many open files (EMFILE, ENFILE) is 4; no
// permission, a lock held elsewhere, a folder given as a file, a file in use as a
// running program, an input/output error, and EROFS and ENOLCK, whose numbers would read
// as the program's own codes 30 and 37, are 5; any other error keeps its own number.
int ErrorFromErrno(int err, std::string_view path);

}  // namespace quorvane::platform::posix
