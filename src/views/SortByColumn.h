// SPDX-License-Identifier: MIT

#pragma once

#include <cstdint>
#include <string_view>

#include "model/EntryStore.h"
#include "model/LogEntry.h"
#include "state/Context.h"

namespace quorvane {

// Compares two event texts byte by byte as unsigned codes, as their 200-character
// padded forms compare: where the shorter one ends, the longer one's next byte that is
// not a space decides against the padding space, so trailing spaces never decide
// anything. Both are texts of at most 200 bytes.
int CompareEventTexts(std::string_view a, std::string_view b);

// The sort keys of a column as a comparison object: 1 Time; 2 Duration, then Time;
// 3 Event, then Time. Descending reverses each key's comparison, so entries equal in
// every key keep their previous order either way (a descending sort is not the reverse
// of the ascending one). The column and direction are compiled in, which keeps the
// sort's inner loop free of branches on them. Compares LogEntry records and stored
// entries (EntryView) alike.
template <int Column, bool Descending>
struct ColumnOrder {
    static_assert(Column >= 1 && Column <= 3);

    template <class Entry>
    bool operator()(const Entry& a, const Entry& b) const {
        if constexpr (Column != 1) {
            const int first = Column == 2 ? Compare(a.Duration, b.Duration)
                                          : CompareEventTexts(a.Event.Trimmed(), b.Event.Trimmed());
            if (first != 0) {
                return Descending ? first > 0 : first < 0;
            }
        }
        return Descending ? b.Time < a.Time : a.Time < b.Time;
    }

  private:
    template <class T>
    static int Compare(const T& a, const T& b) {
        return (a > b) - (a < b);
    }
};

// The keys the Time and Duration sorts take once from each stored entry and sort with
// the entry's reference: 16 bytes each.
struct TimeKey {
    std::int64_t Time;
    EntryRef ref;
};
struct DurationKey {
    std::int64_t Time;
    std::int32_t Duration;
    EntryRef ref;
};

// Sorts ViewQueue by ClickedColumn: ascending on the first press of a column,
// alternating on further presses of the same one. Without memory for the sort the
// StopBox says "Insufficient Memory", and the order and the direction stay as they were.
void SortByColumn(const Context& ctx);

}  // namespace quorvane
