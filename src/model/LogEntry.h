// SPDX-License-Identifier: MIT

#pragma once

#include <cstdint>

#include "model/Duration.h"
#include "model/FixedText.h"

namespace quorvane {

// The event text of a log entry as its padded field: 200 characters. EventText
// (EntryStore.h) is the same text as a list stores it, without the padding.
using EventField = FixedText<200>;

// One line of the boot log.
struct LogEntry {
    // Time of day in hundredths of a second since midnight (not offset by one); 0 means
    // no time. 64 bits wide: a tick stamp times 5.556 does not fit in 32 bits for
    // stamps of 0x1709C4A8 and above.
    std::int64_t Time = 0;
    // Seconds from this line to the next timed line.
    quorvane::Duration Duration;
    EventField Event;
    // Whether the line had a valid tick stamp of its own: a timed line. The others got
    // the previous timed line's Time (or none) from the reader. Shown nowhere; the
    // command line's counts, first and last times and span are taken from it.
    bool Timed = false;
};

}  // namespace quorvane
