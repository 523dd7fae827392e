// SPDX-License-Identifier: MIT

#pragma once

#include <cstddef>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "analyze/LoadLog.h"
#include "analyze/SplitRows.h"
#include "analyze/TerminalText.h"
#include "model/RegionalSettings.h"

namespace quorvane::analyze {

// Exit statuses, as diff has them.
inline constexpr int ExitSame = 0;
inline constexpr int ExitDifferent = 1;
inline constexpr int ExitError = 2;

inline constexpr std::string_view ProgramTitle = "quorvane-analyze";

// Where a command writes and how it shows texts.
struct Io {
    std::ostream& Out;
    std::ostream& Err;
    std::ostream* Progress;  // Err when it is a terminal; null otherwise
    const TerminalText& Text;
    RegionalSettings Regional;
};

// Reads a log for a command: a log without a valid tick stamp gives the viewer's
// "Invalid file?" meaning as a warning, and the command goes on. Failures throw
// CommandError.
LogFacts ReadForCommand(Session& session, const std::string& path, const Io& io);

struct ExportOptions {
    std::string Log;
    bool Delays = false;
    bool Failures = false;
    std::vector<int> Presses;  // heading presses in order: 1 time, 2 duration, 3 event
    std::optional<std::string> Output;
};
// The bytes the window's Save As writes for the same view.
[[nodiscard]] int RunExport(const Io& io, const ExportOptions& options);
// The export of the log `session` has read (RunExport after its reading): the view the
// options ask for, written where they say.
[[nodiscard]] int WriteExport(const Io& io, const ExportOptions& options, Session& session);

[[nodiscard]] int RunBlame(const Io& io, const std::string& log, std::size_t count, bool json);
// The blame of `entries`, the log `log` already read (RunBlame after its reading). A
// large log is read on `threads` threads (SplitRows.h), with the same output as on one.
[[nodiscard]] int WriteBlame(const Io& io, const std::string& log, const LogEntryList& entries,
                             std::size_t count, bool json, std::size_t threads = AnyThreads);
[[nodiscard]] int RunSummary(const Io& io, const std::string& log, bool json);
// The summary of `entries`, the log `log` already read (RunSummary after its reading),
// read on threads as WriteBlame reads it.
[[nodiscard]] int WriteSummary(const Io& io, const std::string& log, const LogFacts& facts,
                               const LogEntryList& entries, bool json,
                               std::size_t threads = AnyThreads);
// 0 when the two boots ran the same steps in the same order, 1 when they differ.
[[nodiscard]] int RunCompare(const Io& io, const std::string& oldLog, const std::string& newLog,
                             std::size_t count, bool json);
// A boot chart of at most `maxBars` bars (Chart.h).
[[nodiscard]] int RunPlot(const Io& io, const std::string& log, std::size_t maxBars,
                          const std::optional<std::string>& output);
// The chart of `entries`, the log already read (RunPlot after its reading).
[[nodiscard]] int WritePlot(const Io& io, const LogFacts& facts, const LogEntryList& entries,
                            std::size_t maxBars, const std::optional<std::string>& output);
// The boot logs in the root of each drive of a disk image: drive, path, size, date, time.
[[nodiscard]] int RunLogs(const Io& io, const std::string& image, bool json);

}  // namespace quorvane::analyze
