#pragma once

#include <cstdint>
#include <string>

#include "model/DayNumber.h"
#include "model/Duration.h"
#include "model/RegionalSettings.h"
#include "model/TimeValue.h"

namespace quorvane {

// A log entry's time of day: exactly 8 characters, " 9:59:59"; 8 spaces for 0:00:00
// when spacesIfZero is set. `value` is read as a TimeValue.
std::string FormatTimeOfDay(std::int64_t value, bool spacesIfZero);

// A log entry's duration: exactly 7 characters, no sign, rounded half up to `decimals`
// (3 or 2); 7 spaces for an exact zero when spacesIfZero is set; "#" in every digit
// position when it does not fit.
std::string FormatDuration(Duration value, int decimals, bool spacesIfZero);

// A file's date in the user's short date form: 8 or 10 characters.
std::string FormatShortDate(DayNumber day, const RegionalSettings& settings);

// A file's time in the user's short time form: 5 or 8 characters.
std::string FormatShortTime(TimeValue time, const RegionalSettings& settings);

}  // namespace quorvane
