// SPDX-License-Identifier: MIT

#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "model/DayNumber.h"
#include "model/Duration.h"
#include "model/TimeValue.h"

// The file date and time forms, which follow the regional settings, are with the
// date and time values in model (the log check uses them too); they come with this
// header for the callers that show every form.
#include "model/ShortDateTime.h"

namespace quorvane {

// How a zero is written: in digits (the export), or as spaces (the list leaves it blank).
enum class Zero { AsDigits, AsSpaces };

// A log entry's time of day: exactly 8 characters, " 9:59:59"; 8 spaces for 0:00:00
// with Zero::AsSpaces. `value` is read as a TimeValue.
std::string FormatTimeOfDay(std::int64_t value, Zero zero);

// A log entry's duration: exactly 7 characters, no sign, rounded half up to `decimals`
// (3 or 2); 7 spaces for an exact zero with Zero::AsSpaces; "#" in every digit
// position when it does not fit.
std::string FormatDuration(Duration value, int decimals, Zero zero);

// The same two forms written into a caller's buffer (8 and 7 bytes, nothing else
// touched), for the list and the export that format many entries in a row.
inline constexpr std::size_t TimeOfDayWidth = 8;
inline constexpr std::size_t DurationWidth = 7;
void WriteTimeOfDay(std::int64_t value, Zero zero, char* out);
void WriteDuration(Duration value, int decimals, Zero zero, char* out);

}  // namespace quorvane
