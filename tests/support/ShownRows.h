// SPDX-License-Identifier: MIT

#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "model/EntryStore.h"
#include "model/LogEntryList.h"
#include "model/RowNumber.h"
#include "views/ValueFormats.h"

namespace quorvane::test {

// The list as a person reads it: one "Time | Duration | Event" line per row, in the
// list's own forms, the event without its trailing spaces.
inline std::vector<std::string> ShownRows(const LogEntryList& list) {
    std::vector<std::string> rows;
    for (std::size_t row = 1; row <= list.Count(); ++row) {
        const EntryView entry = list.At(RowNumber(static_cast<std::int64_t>(row)));
        rows.push_back(FormatTimeOfDay(entry.Time, Zero::AsSpaces) + " | " +
                       FormatDuration(entry.Duration, 3, Zero::AsSpaces) + " | " +
                       std::string(entry.Event.Trimmed()));
    }
    return rows;
}

}  // namespace quorvane::test
