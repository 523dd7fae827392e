#pragma once

#include <cstring>

#include "model/LogEntry.h"
#include "state/Context.h"

namespace quorvane {

// The sort keys of a column as a comparison object: 1 Time; 2 Duration, then Time;
// 3 Event, then Time. Descending reverses each key's comparison, so entries equal in
// every key keep their previous order either way (a descending sort is not the reverse
// of the ascending one). The column and direction are compiled in, which keeps the
// sort's inner loop free of branches on them.
template <int Column, bool Descending>
struct ColumnOrder {
    static_assert(Column >= 1 && Column <= 3);

    bool operator()(const LogEntry& a, const LogEntry& b) const {
        if constexpr (Column != 1) {
            const int first = Column == 2 ? Compare(a.Duration, b.Duration) : CompareEvent(a, b);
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
    // Byte by byte as unsigned codes. Both texts are padded with spaces to the same
    // length, so comparing all of it is the same as padding the shorter one: trailing
    // spaces never decide anything.
    static int CompareEvent(const LogEntry& a, const LogEntry& b) {
        return std::memcmp(a.Event.data(), b.Event.data(), FixedText<200>::Length);
    }
};

// Sorts ViewQueue by ClickedColumn: ascending on the first press of a column,
// alternating on further presses of the same one. Without memory for the sort the
// StopBox says "Insufficient Memory", and the order and the direction stay as they were.
void SortByColumn(const Context& ctx);

}  // namespace quorvane
