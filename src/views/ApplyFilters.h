// SPDX-License-Identifier: MIT

#pragma once

#include <cstddef>

#include "model/EntryStore.h"
#include "model/LogEntry.h"
#include "state/Context.h"

namespace quorvane {

// True when the entry's duration is 0.25 seconds or more (exactly, as a decimal).
bool PassesDelayTest(const LogEntry& entry);
bool PassesDelayTest(const EntryView& entry);
// True when "FAIL" occurs in the upper-cased 200-character event text; for a stored
// entry the text without its padding is searched, which gives the same answer.
bool PassesFailureTest(const LogEntry& entry);
bool PassesFailureTest(const EntryView& entry);

// True when "FAIL" occurs, a to z folded, in text[0, size). May read up to
// simd::ScanOverRead bytes past the end, as a stored entry allows.
bool HasFailureMark(const char* text, std::size_t size);

// Rebuilds ViewQueue from LogQueue with the ticked filters, in log order, then selects
// row 1 of the list. With no filter ticked the list shares the log's order and takes no
// memory. Otherwise an entry that cannot be stored for lack of memory ends the rebuild:
// the list keeps the entries before it, and the StopBox says "Insufficient Memory" once.
void ApplyFilters(const Context& ctx);

}  // namespace quorvane
