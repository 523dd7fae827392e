// SPDX-License-Identifier: MIT

#include "platform/windows/WindowsApi.h"

#include "platform/Clock.h"

namespace quorvane::platform {

// GetLocalTime reads the system's shared time page and applies the zone's current
// offset itself, cheap enough to call once per log line: no offset is cached here.

TimeValue SystemClock::TimeOfDay() {
    SYSTEMTIME now;
    GetLocalTime(&now);
    return TimeValue::FromReading({now.wHour, now.wMinute, now.wSecond, now.wMilliseconds / 10});
}

DayNumber SystemClock::Today() {
    SYSTEMTIME now;
    GetLocalTime(&now);
    return DayNumber::FromDate({now.wYear, now.wMonth, now.wDay});
}

}  // namespace quorvane::platform
