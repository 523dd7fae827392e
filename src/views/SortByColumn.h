#pragma once

#include "model/LogEntry.h"
#include "state/Context.h"

namespace quorvane {

// Orders two entries by the keys of a column (1 Time; 2 Duration, then Time; 3 Event,
// then Time), every key reversed when `descending`. A strict weak order.
bool SortsBefore(const LogEntry& a, const LogEntry& b, int column, bool descending);

// Sorts ViewQueue by ClickedColumn: ascending on the first press of a column,
// alternating on further presses of the same one.
void SortByColumn(const Context& ctx);

}  // namespace quorvane
