// SPDX-License-Identifier: MIT

#pragma once

#include <string>
#include <vector>

namespace quorvane::test {

// A small boot log: two timed lines, an untimed one, a timed one, CR LF line ends.
inline constexpr const char* SmallLog =
    "[00000100] A\r\n"
    "[00000112] LoadFailed  = B\r\n"
    "C\r\n"
    "[00000136] D\r\n";

// The rows the list shows for it, each "Time | Duration | Event" as shown.
inline const std::vector<std::string> SmallLogRows = {
    " 0:00:14 |   1.000 |  A",
    " 0:00:15 |         |  LoadFailed  = B",
    " 0:00:15 |   2.000 | C (time estimated)",
    " 0:00:17 |         |  D",
};

}  // namespace quorvane::test
