// SPDX-License-Identifier: MIT

#pragma once

#include "views/SortByColumn.h"

namespace quorvane::test {

// The sort keys of a column as a comparison object, as a reader states them: 1 Time;
// 2 Duration, then Time; 3 Event, then Time (the sort's own EventOrder). Descending
// reverses each key's comparison. Compares LogEntry records and stored entries alike.
template <int Column, bool Descending>
struct ColumnOrder {
    static_assert(Column >= 1 && Column <= 3);

    template <class Entry>
    bool operator()(const Entry& a, const Entry& b) const {
        if constexpr (Column == 3) {
            return EventOrder<Descending>{}(a, b);
        } else {
            if constexpr (Column == 2) {
                if (a.Duration < b.Duration || b.Duration < a.Duration) {
                    return Descending ? b.Duration < a.Duration : a.Duration < b.Duration;
                }
            }
            return Descending ? b.Time < a.Time : a.Time < b.Time;
        }
    }
};

}  // namespace quorvane::test
