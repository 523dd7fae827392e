#pragma once

#include "model/DayNumber.h"
#include "model/TimeValue.h"

namespace quorvane::platform {

// The local clock: today's date and the time of day to the hundredth.
class Clock {
  public:
    virtual ~Clock() = default;
    virtual TimeValue TimeOfDay() = 0;
    virtual DayNumber Today() = 0;
};

// The operating system's clock in local time. Reading the time of day is cheap (it is
// read once per log line): the offset from UTC is looked up only when the cached one
// may have become stale, not on every call.
class SystemClock final : public Clock {
  public:
    TimeValue TimeOfDay() override;
    DayNumber Today() override;

  private:
    long long offsetSeconds_ = 0;  // local time minus UTC
    // The UTC seconds [offsetValidFrom_, offsetValidUntil_) in which the offset holds;
    // outside them (time went on, or the clock was set back) it is looked up again.
    long long offsetValidFrom_ = 0;
    long long offsetValidUntil_ = -1;
    // The UTC second of the last reading and the hundredths of its start in local time
    // (plus 1): readings within the same second need only add their hundredths.
    long long lastSecond_ = -1;
    long long lastSecondBase_ = 0;
    void RefreshOffset(long long utcSeconds);
};

}  // namespace quorvane::platform
