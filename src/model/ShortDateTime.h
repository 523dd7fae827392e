// SPDX-License-Identifier: MIT

#pragma once

#include <string>

#include "model/DayNumber.h"
#include "model/RegionalSettings.h"
#include "model/TimeValue.h"

namespace quorvane {

// A file's date in the user's short date form: 8 or 10 characters.
std::string FormatShortDate(DayNumber day, const RegionalSettings& settings);

// A file's time in the user's short time form: 5 or 8 characters. A designator shorter
// than two characters is padded with spaces to two.
std::string FormatShortTime(TimeValue time, const RegionalSettings& settings);

}  // namespace quorvane
