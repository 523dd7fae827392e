// SPDX-License-Identifier: MIT

#include <time.h>

#include "platform/Clock.h"

namespace quorvane::platform {

namespace {

constexpr long long SecondsPerDay = 86'400;
// Offsets change only at whole minutes, so one looked up holds to the end of its minute.
constexpr long long OffsetLifetime = 60;

long long FloorDiv(long long a, long long b) {
    const long long q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

}  // namespace

long long SystemClock::OffsetAt(long long utcSeconds) {
    if (utcSeconds >= offsetValidFrom_ && utcSeconds < offsetValidUntil_) {
        return offsetSeconds_;
    }
    ::tzset();  // pick up a change of time zone since the last look
    const time_t when = static_cast<time_t>(utcSeconds);
    tm local{};
    offsetSeconds_ = ::localtime_r(&when, &local) != nullptr ? local.tm_gmtoff : 0;
    offsetValidFrom_ = utcSeconds - (utcSeconds % OffsetLifetime + OffsetLifetime) % OffsetLifetime;
    offsetValidUntil_ = offsetValidFrom_ + OffsetLifetime;
    return offsetSeconds_;
}

void SystemClock::StartSecond(long long utcSeconds) {
    const long long local = utcSeconds + OffsetAt(utcSeconds);
    const long long secondOfDay = local - FloorDiv(local, SecondsPerDay) * SecondsPerDay;
    // A reading is never "no time": midnight itself is 1.
    lastSecondBase_ = secondOfDay * TimeValue::PerSecond + 1;
    lastSecond_ = utcSeconds;
}

DayNumber SystemClock::Today() {
    timespec now{};
    ReadUtc(now);
    const auto seconds = static_cast<long long>(now.tv_sec);
    constexpr std::int32_t UnixEpoch = DayNumber::FromDate({1970, 1, 1}).Value();
    const long long days = FloorDiv(seconds + OffsetAt(seconds), SecondsPerDay);
    return DayNumber(static_cast<std::int32_t>(UnixEpoch + days));
}

}  // namespace quorvane::platform
