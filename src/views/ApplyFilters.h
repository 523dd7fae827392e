#pragma once

#include "model/LogEntry.h"
#include "state/Context.h"

namespace quorvane {

// True when the entry's duration is 0.25 seconds or more (exactly, as a decimal).
bool PassesDelayTest(const LogEntry& entry);
// True when "FAIL" occurs in the upper-cased 200-character event text.
bool PassesFailureTest(const LogEntry& entry);

// Rebuilds ViewQueue from LogQueue with the ticked filters, in log order, then selects
// row 1 of the list. An entry that cannot be stored for lack of memory ends the rebuild:
// the list keeps the entries before it, and the StopBox says "Insufficient Memory" once.
void ApplyFilters(const Context& ctx);

}  // namespace quorvane
