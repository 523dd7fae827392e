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

struct UtcNow {
    long long Seconds = 0;
    long Nanoseconds = 0;
};

UtcNow ReadUtc() {
    timespec now{};
#ifdef CLOCK_REALTIME_COARSE
    // The reader asks for the time once per log line; the coarse clock (a few
    // milliseconds of resolution, ample for hundredths-spaced progress points) is read
    // without a system call and costs a fraction of the precise one.
    ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
#else
    ::clock_gettime(CLOCK_REALTIME, &now);
#endif
    return {static_cast<long long>(now.tv_sec), now.tv_nsec};
}

}  // namespace

void SystemClock::RefreshOffset(long long utcSeconds) {
    ::tzset();  // pick up a change of time zone since the last look
    const time_t when = static_cast<time_t>(utcSeconds);
    tm local{};
    offsetSeconds_ = ::localtime_r(&when, &local) != nullptr ? local.tm_gmtoff : 0;
    offsetValidFrom_ = utcSeconds - (utcSeconds % OffsetLifetime + OffsetLifetime) % OffsetLifetime;
    offsetValidUntil_ = offsetValidFrom_ + OffsetLifetime;
}

TimeValue SystemClock::TimeOfDay() {
    const UtcNow now = ReadUtc();
    // The offset holds for whole minutes, so within the second of the last reading
    // neither it nor the second of the day has changed.
    if (now.Seconds != lastSecond_) {
        if (now.Seconds < offsetValidFrom_ || now.Seconds >= offsetValidUntil_) {
            RefreshOffset(now.Seconds);
        }
        const long long local = now.Seconds + offsetSeconds_;
        const long long secondOfDay = local - FloorDiv(local, SecondsPerDay) * SecondsPerDay;
        // A reading is never "no time": midnight itself is 1.
        lastSecondBase_ = secondOfDay * TimeValue::PerSecond + 1;
        lastSecond_ = now.Seconds;
    }
    return TimeValue(static_cast<std::int32_t>(lastSecondBase_ + now.Nanoseconds / 10'000'000));
}

DayNumber SystemClock::Today() {
    const UtcNow now = ReadUtc();
    if (now.Seconds < offsetValidFrom_ || now.Seconds >= offsetValidUntil_) {
        RefreshOffset(now.Seconds);
    }
    constexpr std::int32_t UnixEpoch = DayNumber::FromDate({1970, 1, 1}).Value();
    const long long days = FloorDiv(now.Seconds + offsetSeconds_, SecondsPerDay);
    return DayNumber(static_cast<std::int32_t>(UnixEpoch + days));
}

}  // namespace quorvane::platform
