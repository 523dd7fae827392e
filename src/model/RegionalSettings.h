// SPDX-License-Identifier: MIT

#pragma once

#include <string>

namespace quorvane {

// The user's short date and time conventions, reduced to what the file date and time
// forms use. Read once at start-up; the defaults apply where nothing can be read.
struct RegionalSettings {
    std::string ShortDatePattern = "MM/dd/yy";  // letters d, M, y and separators
    char TimeSeparator = ':';
    bool Clock24 = false;
    bool HourLeadingZero = true;
    std::string MorningText = "AM";  // only the first two characters are shown
    std::string AfternoonText = "PM";
};

}  // namespace quorvane
