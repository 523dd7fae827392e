// SPDX-License-Identifier: MIT

#pragma once

#include <functional>
#include <string_view>

#include "model/LogEntry.h"
#include "model/LogEntryList.h"

namespace quorvane::analyze {

// Writes a boot chart of `log` as one self-contained SVG document (no script, no
// external reference): a time axis in seconds from the first timed line, one bar per
// entry with a time of day from its time to its time plus its duration, slow steps
// (0.25 s or more) and failure lines in colours of their own with a legend, and the
// event text beside each bar. Every text is escaped and holds only characters XML
// allows. `title` is UTF-8. The document is handed to `write` in pieces.
void WriteChart(const LogEntryList& log, std::string_view title,
                const std::function<void(std::string_view)>& write);

}  // namespace quorvane::analyze
