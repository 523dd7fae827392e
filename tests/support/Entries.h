// SPDX-License-Identifier: MIT

#pragma once

#include <cstdint>
#include <string_view>

#include "model/LogEntry.h"

namespace quorvane::test {

// An entry from its time, its duration in ten-thousandths of a second and its text.
inline LogEntry Entry(std::int64_t time, std::int64_t tenThousandths, std::string_view event) {
    LogEntry entry;
    entry.Time = time;
    entry.Duration = Duration::FromTenThousandths(tenThousandths);
    entry.Event.Assign(event);
    return entry;
}

}  // namespace quorvane::test
