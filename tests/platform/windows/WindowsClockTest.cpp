// SPDX-License-Identifier: MIT

// The system clock against the local time the system reports around each reading.
#include <gtest/gtest.h>

#include "platform/Clock.h"
#include "support/windows/WinTestFiles.h"

namespace quorvane::platform {
namespace {

TimeValue ValueOf(const SYSTEMTIME& t) {
    return TimeValue::FromClock({t.wHour, t.wMinute, t.wSecond, t.wMilliseconds / 10});
}

DayNumber DayOf(const SYSTEMTIME& t) {
    return DayNumber::FromDate({t.wYear, t.wMonth, t.wDay});
}

TEST(WindowsClock, ReadsTheLocalDateAndTimeOfDayToTheHundredth) {
    SystemClock clock;
    for (int i = 0; i < 100; ++i) {
        SYSTEMTIME before;
        SYSTEMTIME after;
        GetLocalTime(&before);
        const TimeValue time = clock.TimeOfDay();
        const DayNumber today = clock.Today();
        GetLocalTime(&after);
        if (DayOf(before) != DayOf(after)) {
            continue;  // midnight passed between the readings
        }
        EXPECT_EQ(today, DayOf(before));
        EXPECT_GE(time, ValueOf(before));
        EXPECT_LE(time, ValueOf(after));
    }
}

}  // namespace
}  // namespace quorvane::platform
