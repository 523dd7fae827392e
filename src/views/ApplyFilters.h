#pragma once

#include "model/LogEntry.h"
#include "state/Context.h"

namespace quorvane {

// True when the entry's duration is 0.25 seconds or more (exactly, as a decimal).
bool PassesDelayTest(const LogEntry& entry);
// True when "FAIL" occurs in the upper-cased 200-character event text.
bool PassesFailureTest(const LogEntry& entry);

// Rebuilds ViewQueue from LogQueue with the ticked filters, in log order, then selects
// row 1 of the list.
void ApplyFilters(const Context& ctx);

}  // namespace quorvane
