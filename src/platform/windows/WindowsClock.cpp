#include "platform/windows/WindowsApi.h"

#include "platform/Clock.h"

namespace quorvane::platform {

// GetLocalTime reads the system's shared time page and applies the zone's current
// offset itself, cheap enough to call once per log line: no offset is cached here.

TimeValue SystemClock::TimeOfDay() {
    SYSTEMTIME now;
    GetLocalTime(&now);
    // A reading is never "no time": midnight itself is 1, as on the other systems.
    return TimeValue(now.wHour * 360'000 + now.wMinute * 6'000 + now.wSecond * 100 +
                     now.wMilliseconds / 10 + 1);
}

DayNumber SystemClock::Today() {
    SYSTEMTIME now;
    GetLocalTime(&now);
    return DayNumber::FromDate({now.wYear, now.wMonth, now.wDay});
}

}  // namespace quorvane::platform
