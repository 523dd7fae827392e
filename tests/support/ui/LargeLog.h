// SPDX-License-Identifier: MIT

#pragma once

#include <cstdio>
#include <string>

#include "platform/Clock.h"

namespace quorvane::test {

// A log long enough that a read of it passes many progress points, with a clock that
// makes sure it does: the window is then seen during a read.
inline constexpr int LargeLogLines = 60000;
inline constexpr int LargeLogFailureEvery = 1000;

// A log of LargeLogLines timed lines, every LargeLogFailureEvery-th one a failure.
inline std::string LargeLog() {
    std::string log;
    char line[64];
    for (int i = 0; i < LargeLogLines; ++i) {
        const bool failed = i % LargeLogFailureEvery == LargeLogFailureEvery - 1;
        std::snprintf(line, sizeof line, "[%08X] %s = VXD%05d\r\n", 0x13F5D6 + i,
                      failed ? "LoadFailed " : "LoadSuccess", i);
        log += line;
    }
    return log;
}

// The real date, and a time of day that moves on by one hundredth every few readings, so
// that a read of the large log passes many progress points whatever the machine's speed.
class SteppingClock : public platform::Clock {
  public:
    TimeValue TimeOfDay() override {
        if (++readings_ % 30 == 0) {
            now_ = TimeValue(now_.Value() + 1);
        }
        return now_;
    }
    DayNumber Today() override { return system_.Today(); }

  private:
    platform::SystemClock system_;
    TimeValue now_{1};
    long readings_ = 0;
};

}  // namespace quorvane::test
