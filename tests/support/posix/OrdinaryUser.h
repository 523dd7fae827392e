// SPDX-License-Identifier: MIT

#pragma once

#include <grp.h>
#include <unistd.h>

#include <string>

namespace quorvane::test {

// The user and group "nobody" and "nogroup" on Debian: an ordinary user that owns no
// file of the tests.
inline constexpr uid_t NobodyUser = 65534;
inline constexpr gid_t NobodyGroup = 65534;

// Makes the calling process an ordinary user for good, as `setpriv --reuid=nobody
// --regid=nogroup --clear-groups` does for the program it starts: the tests run as
// root, whom permissions alone do not stop. For a child process only (a death test's or
// a fork's). False, with the reason in `whyNot`, when the process cannot change its user.
inline bool BecomeOrdinaryUser(std::string& whyNot) {
    if (::setgroups(0, nullptr) != 0 || ::setresgid(NobodyGroup, NobodyGroup, NobodyGroup) != 0 ||
        ::setresuid(NobodyUser, NobodyUser, NobodyUser) != 0) {
        whyNot = "cannot become an ordinary user";
        return false;
    }
    return ::geteuid() == NobodyUser;
}

}  // namespace quorvane::test
