// SPDX-License-Identifier: MIT

#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>

#include <cstdlib>
#include <string>

#include "platform/Clock.h"
#include "support/TimeZone.h"

namespace quorvane::platform {
namespace {

constexpr int SecondsPerDay = 86'400;

// Seconds between two seconds-of-day, the short way round midnight.
int Apart(int a, int b) {
    // For 5 and 86'395 the plain difference is 86'390, but the way round midnight is 10, so 10 is
    // returned. The result never exceeds half a day.
    const int d = std::abs(a - b) % SecondsPerDay;
    return std::min(d, SecondsPerDay - d);
}

// Time values count hundredths from 1, not 0: 1 to 100 are second 0, and 101 is second 1. Without
// the subtraction, 100 would already fall into second 1.
int SecondOfDay(TimeValue t) {
    return (t.Value() - 1) / 100;
}

int LocalSecondOfDay() {
    const time_t now = ::time(nullptr);
    tm local{};
    ::localtime_r(&now, &local);
    return local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
}

DayNumber LocalToday() {
    const time_t now = ::time(nullptr);
    tm local{};
    ::localtime_r(&now, &local);
    // tm_year counts from 1900 and tm_mon from 0, while tm_mday already starts at 1.
    return DayNumber::FromDate({local.tm_year + 1900, local.tm_mon + 1, local.tm_mday});
}

using test::TimeZone;

TEST(SystemClock, ReadsTheLocalTimeOfDayAndDate) {
    // POSIX zone texts have the sign reversed: "QRV-3" lies three hours east of UTC, "QRV+5" five
    // hours west. The last zone checks an offset that is not a whole hour.
    for (const char* zone : {"UTC0", "QRV-3", "QRV+5", "QRV-5:30"}) {
        SCOPED_TRACE(zone);
        const TimeZone timeZone(zone);
        SystemClock clock;
        for (int reading = 0; reading < 3; ++reading) {
            const TimeValue t = clock.TimeOfDay();
            EXPECT_GE(t.Value(), 1);
            EXPECT_LE(t.Value(), TimeValue::PerDay);
            // The two clocks are read one after the other, so a second may tick over in between;
            // two seconds allow for that.
            EXPECT_LE(Apart(SecondOfDay(t), LocalSecondOfDay()), 2);
        }
        // Read the date twice around the clock's: equal unless midnight fell between.
        const DayNumber before = LocalToday();
        const DayNumber today = clock.Today();
        const DayNumber after = LocalToday();
        EXPECT_TRUE(today == before || today == after) << today.Value();
    }
}

TEST(SystemClock, ZonesApartGiveTimesApart) {
    TimeValue east;
    TimeValue west;
    {
        const TimeZone zone("QRV-3");
        SystemClock clock;
        east = clock.TimeOfDay();
    }
    {
        const TimeZone zone("QRV+5");
        SystemClock clock;
        west = clock.TimeOfDay();
    }
    // Eight hours apart, give or take the moment between the readings.
    const int eastSecond = SecondOfDay(east);
    const int westSecond = SecondOfDay(west);
    // At 22:00 UTC the east reads 01:00, second 3600, and the west 17:00, second 61'200. Adding
    // 28'800 gives 90'000, which the remainder brings back to 3600.
    EXPECT_LE(Apart(eastSecond, (westSecond + 8 * 3600) % SecondsPerDay), 2);
}

TEST(SystemClock, ReadingsDoNotGoBackWithinAMinute) {
    SystemClock clock;
    TimeValue last = clock.TimeOfDay();
    for (int i = 0; i < 10'000; ++i) {
        const TimeValue t = clock.TimeOfDay();
        // Only a midnight between two readings may make the value smaller.
        if (t < last) {
            // A smaller value passes only as a step over midnight: the new reading lies in the
            // first minute, 6000 hundredths, and the one before it in the last.
            EXPECT_LT(t.Value(), 100 * 60);
            EXPECT_GT(last.Value(), TimeValue::PerDay - 100 * 60);
        }
        last = t;
    }
}

}  // namespace
}  // namespace quorvane::platform
