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
// from a clock is 1 and 23:59:59.99 is 8,640,000. 0 means "no time"; a time built from
// all-zero parts is 0, not 1.
class TimeValue {
  public:
    static constexpr std::int32_t PerDay = 8'640'000;

    constexpr TimeValue() = default;
    constexpr explicit TimeValue(std::int32_t value) : value_(value) {}

    static constexpr TimeValue FromClock(const ClockTime& t) {
        if (t.Hours == 0 && t.Minutes == 0 && t.Seconds == 0 && t.Hundredths == 0) {
            return TimeValue(0);
        }
        return TimeValue(t.Hours * 360'000 + t.Minutes * 6'000 + t.Seconds * 100 + t.Hundredths +
                         1);
    }

    // The clock time this value stands for; a value out of 1..PerDay gives 00:00:00.00.
    constexpr ClockTime ToClock() const {
        if (value_ <= 0 || value_ > PerDay) {
            return {};
        }
        const std::int32_t x = value_ - 1;
        return {x / 360'000, (x / 6'000) % 60, (x / 100) % 60, x % 100};
    }

    constexpr std::int32_t Value() const { return value_; }
    constexpr auto operator<=>(const TimeValue&) const = default;

  private:
    std::int32_t value_ = 0;
};

}  // namespace quorvane
