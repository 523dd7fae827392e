// SPDX-License-Identifier: MIT

// The records and the generic list are header-only value types; this unit checks their
// layout.
#include "model/DirEntry.h"
#include "model/LogEntry.h"
#include "model/RecordList.h"

namespace quorvane {

// The 200-character text and the 64-bit Time already make 208 bytes, so at most 8 remain for
// Duration and padding.
static_assert(sizeof(LogEntry) <= 216, "a log entry stays a small fixed record");
static_assert(DayNumber::FromDate({1801, 1, 1}).Value() == 4);
// This agrees with the line above: 199 years of 365 days plus 48 leap days (1900 has none) are
// 72683 days, and 4 + 72683 = 72687.
static_assert(DayNumber::FromDate({2000, 1, 1}).Value() == 72687);

// Instantiating the template here compiles its ordinary members for DirEntry, even those nobody
// calls.
template class RecordList<DirEntry>;

}  // namespace quorvane
