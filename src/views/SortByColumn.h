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

// The order of the Event column as a comparison object: Event, then Time. Descending
// reverses each key's comparison, so entries equal in both keys keep their previous
// order either way (a descending sort is not the reverse of the ascending one). The sort
// itself gives this order without comparing entries pairwise: it sorts slices of the
// texts (LogEntryList::SortByText). Compares LogEntry records and stored entries
// (EntryView) alike.
template <bool Descending>
struct EventOrder {
    template <class Entry>
    bool operator()(const Entry& a, const Entry& b) const {
        const int event = CompareEventTexts(a.Event.Trimmed(), b.Event.Trimmed());
        if (event != 0) {
            return Descending ? event > 0 : event < 0;
        }
        return Descending ? b.Time < a.Time : a.Time < b.Time;
    }
};

// The key the Duration sort takes once from each stored entry and sorts with the entry's
// reference: 16 bytes.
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
