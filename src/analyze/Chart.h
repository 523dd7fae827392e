// SPDX-License-Identifier: MIT

#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "analyze/SplitRows.h"
#include "analyze/Steps.h"
#include "model/LogEntry.h"
#include "model/LogEntryList.h"

namespace quorvane::analyze {

// The bars a chart draws unless told otherwise: a picture that a browser still shows
// and scrolls through, whatever the size of the log.
inline constexpr std::size_t DefaultMaxBars = 2000;

// What a chart of a log shows, worked out in one pass over it.
struct ChartPlan {
    Span LogSpan;            // the log's first and last timed lines
    std::int64_t Steps = 0;  // the log's steps (IsStep), drawn or not
    double LastEnd = 0.0;    // seconds from the first timed line to the latest end of a step
    std::vector<std::int64_t> Rows;  // the rows of the steps drawn, in log order
};

// The plan of a chart of `log` with at most `maxBars` bars (0 counts as 1): every step
// when it has no more, otherwise the `maxBars` longest, of equal durations the earlier,
// each still drawn in its place in time. A large log is read on `threads` threads
// (SplitRows.h), with the same plan as on one.
ChartPlan PlanChart(const LogEntryList& log, std::size_t maxBars, std::size_t threads = AnyThreads);

// Writes a boot chart of `log` as one self-contained SVG document (no script, no
// external reference): a time axis in seconds from the first timed line to the latest
// end of a step, one bar for each step of `plan` from its time to its time plus its
// duration, slow steps (0.25 s or more) and failure lines in colours of their own with
// a legend, and the event text beside each bar. A line below the legend tells how many
// steps the plan leaves out. Every text is escaped and holds only characters XML
// allows. `title` is UTF-8. The document is handed to `write` in pieces.
void WriteChart(const LogEntryList& log, const ChartPlan& plan, std::string_view title,
                const std::function<void(std::string_view)>& write);

}  // namespace quorvane::analyze
