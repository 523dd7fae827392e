// SPDX-License-Identifier: MIT

#pragma once

#include <functional>

#include "platform/Clock.h"

namespace quorvane::test {

// A clock that a test sets; by default every reading advances by `Step` hundredths, so
// progress points fall where the test wants them.
class FakeClock : public platform::Clock {
  public:
    TimeValue Now{1};
    int Step = 0;
    DayNumber Day{80000};

    TimeValue TimeOfDay() override {
        const TimeValue reading = Now;
        Now = TimeValue(Now.Value() + Step);
        return reading;
    }
    DayNumber Today() override { return Day; }
};

}  // namespace quorvane::test
