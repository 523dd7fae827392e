// SPDX-License-Identifier: MIT

#pragma once

#include <fcntl.h>
#include <sys/stat.h>

#include <ctime>
#include <stdexcept>
#include <string>

namespace quorvane::test {

// Sets the file's last-modification time to the given local date and time.
inline void SetLocalModified(const std::string& path, int year, int month, int day, int hour,
                             int minute, int second) {
    std::tm local{};
    // tm counts years from 1900 and months from 0, so March 2024 becomes 124 and 2.
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = second;
    // Has mktime work out daylight saving; the zero left by local{} would claim standard time.
    local.tm_isdst = -1;
    const std::time_t when = std::mktime(&local);
    // The access time comes first and is overwritten too.
    const struct timespec times[2] = {{when, 0}, {when, 0}};
    if (::utimensat(AT_FDCWD, path.c_str(), times, 0) != 0) {
        throw std::runtime_error("cannot set the time of " + path);
    }
}

}  // namespace quorvane::test
