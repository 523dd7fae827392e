// SPDX-License-Identifier: MIT

#pragma once

#if !defined(_WIN32)
#include <time.h>
#endif

#include <cstdint>

#include "model/DayNumber.h"
#include "model/TimeValue.h"

namespace quorvane::platform {

class SystemClock;

// The local clock: today's date and the time of day to the hundredth.
class Clock {
  public:
    virtual ~Clock() = default;
    virtual TimeValue TimeOfDay() = 0;
    virtual DayNumber Today() = 0;
    // This clock as the operating system's own, or null for any other: a caller that
    // reads the clock many times a second then reads it without a virtual call, and
    // knows its resolution.
    virtual SystemClock* AsSystemClock() { return nullptr; }
};

// The operating system's clock in local time. Reading the time of day is cheap (the
// reader reads it many times a second): the offset from UTC is looked up only when the
// cached one may have become stale, not on every call.
class SystemClock final : public Clock {
  public:
#if defined(_WIN32)
    TimeValue TimeOfDay() override;
#else
    // Inline, so that a caller that knows its clock is this one reads it without a call
    // beyond the system's own.
    TimeValue TimeOfDay() override {
        timespec now{};
        ReadUtc(now);
        // The offset holds for whole minutes, so within the second of the last reading
        // neither it nor the second of the day has changed.
        if (now.tv_sec != lastSecond_) {
            StartSecond(now.tv_sec);
        }
        return TimeValue(static_cast<std::int32_t>(lastSecondBase_ + now.tv_nsec / 10'000'000));
    }
#endif
    DayNumber Today() override;
    SystemClock* AsSystemClock() override {
        return this;
    }

  private:
#if !defined(_WIN32)
    static void ReadUtc(timespec& now) {
#ifdef CLOCK_REALTIME_COARSE
        // The reader asks for the time every few log lines; the coarse clock (a few
        // milliseconds of resolution, ample for hundredths-spaced progress points) is
        // read without a system call and costs a fraction of the precise one.
        ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
#else
        ::clock_gettime(CLOCK_REALTIME, &now);
#endif
    }
    // Takes the UTC second `utcSeconds` as the one of the last reading: its start in
    // local time, with the offset looked up again if it may have changed.
    void StartSecond(long long utcSeconds);
#endif
    long long offsetSeconds_ = 0;  // local time minus UTC
    // The UTC seconds [offsetValidFrom_, offsetValidUntil_) in which the offset holds;
    // outside them (time went on, or the clock was set back) it is looked up again.
    long long offsetValidFrom_ = 0;
    long long offsetValidUntil_ = -1;
    // The UTC second of the last reading and the hundredths of its start in local time
    // (plus 1): readings within the same second need only add their hundredths.
    long long lastSecond_ = -1;
    long long lastSecondBase_ = 0;
    // Local time minus UTC at `utcSeconds`, looked up again only outside the seconds in
    // which the one kept holds.
    long long OffsetAt(long long utcSeconds);
};

}  // namespace quorvane::platform
