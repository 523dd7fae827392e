// SPDX-License-Identifier: MIT

#pragma once

#include <compare>
#include <cstdint>

namespace quorvane {

struct ClockTime {
    int Hours = 0;
    int Minutes = 0;
    int Seconds = 0;
    int Hundredths = 0;
    constexpr bool operator==(const ClockTime&) const = default;
};

// A time of day in hundredths of a second since midnight plus one: 00:00:00.00 read
// from a clock is 1 and 23:59:59.99 is 8,640,000. 0 means "no time".
//
// Two rules here are deliberate, kept as the program has always shown its times. A time
// built from all-zero parts is 0, not 1, so a file written at 00:00:00 or 00:00:01 (its
// seconds rounded down to even) has no time. And a log entry's Time, which counts from
// midnight without the offset of one, is shown through this same form, so it shows one
// hundredth early: a Time of 360,000 shows as 0:59:59, not 1:00:00.
class TimeValue {
  public:
    static constexpr std::int32_t PerSecond = 100;
    static constexpr std::int32_t PerMinute = 60 * PerSecond;
    static constexpr std::int32_t PerHour = 60 * PerMinute;
    static constexpr std::int32_t PerDay = 24 * PerHour;

    constexpr TimeValue() = default;
    constexpr explicit TimeValue(std::int32_t value) : value_(value) {}

    static constexpr TimeValue FromClock(const ClockTime& t) {
        if (t.Hours == 0 && t.Minutes == 0 && t.Seconds == 0 && t.Hundredths == 0) {
            return TimeValue(0);
        }
        return FromReading(t);
    }

    // A clock reading: never "no time", so midnight itself is 1.
    static constexpr TimeValue FromReading(const ClockTime& t) {
        return TimeValue(t.Hours * PerHour + t.Minutes * PerMinute + t.Seconds * PerSecond +
                         t.Hundredths + 1);
    }

    // The clock time of a value in this form, of any width (a log entry's Time is 64
    // bits); a value out of 1..PerDay gives 00:00:00.00.
    static constexpr ClockTime Split(std::int64_t value) {
        if (value <= 0 || value > PerDay) {
            return {};
        }
        const auto x = static_cast<std::int32_t>(value - 1);
        return {x / PerHour, (x / PerMinute) % 60, (x / PerSecond) % 60, x % PerSecond};
    }

    // The clock time this value stands for; a value out of 1..PerDay gives 00:00:00.00.
    constexpr ClockTime ToClock() const { return Split(value_); }

    constexpr std::int32_t Value() const { return value_; }
    constexpr auto operator<=>(const TimeValue&) const = default;

  private:
    std::int32_t value_ = 0;
};

}  // namespace quorvane
