// SPDX-License-Identifier: MIT

#pragma once

#include <cstdio>
#include <string>

namespace quorvane::test {

// A boot log of `lines` timed lines, one driver load each, CR LF line ends: far larger
// than the memory a test of running out of it leaves the reader.
inline std::string LargeLog(int lines) {
    std::string log;
    char line[96];
    for (int i = 0; i < lines; ++i) {
        std::snprintf(line, sizeof line,
                      "[%08X] LoadSuccess    = C:\\WINDOWS\\SYSTEM\\VMM32\\VXD%07d.VXD\r\n",
                      0x13F5D6 + i, i);
        log += line;
    }
    return log;
}

// The event text of line `index` (0-based) of that log, as an entry holds it.
inline std::string LargeLogEvent(int index) {
    char event[64];
    std::snprintf(event, sizeof event, " LoadSuccess    = C:\\WINDOWS\\SYSTEM\\VMM32\\VXD%07d.VXD",
                  index);
    return event;
}

}  // namespace quorvane::test
