#pragma once

#include <string>

#include "model/LogEntry.h"
#include "state/Context.h"

namespace quorvane {

// The export line of an entry, before its trailing spaces are dropped.
std::string ExportLine(const LogEntry& entry);

// Asks for a file name and writes the shown entries, in shown order, one line each.
void SaveAsText(const Context& ctx);

}  // namespace quorvane
