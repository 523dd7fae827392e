// SPDX-License-Identifier: MIT

#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "model/LogEntry.h"
#include "model/LogEntryList.h"
#include "state/Context.h"

namespace quorvane {

// The export line of an entry, before its trailing spaces are dropped.
std::string ExportLine(const LogEntry& entry);

// The bytes Save As writes for `view`: every entry's line in shown order, without its
// trailing spaces and ended with CR LF, handed to `write` a run of whole lines at a time.
// For a writer that is not a file of the program's own (standard output).
void WriteShownLines(const LogEntryList& view, const std::function<void(std::string_view)>& write);

// Asks for a file name and writes the shown entries, in shown order, one line each.
void SaveAsText(const Context& ctx);

}  // namespace quorvane
