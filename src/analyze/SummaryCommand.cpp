#include <cstdint>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "analyze/Commands.h"
#include "analyze/SplitWalk.h"
#include "analyze/Steps.h"
#include "model/Cp1252.h"
#include "views/ApplyFilters.h"

namespace quorvane::analyze {

namespace {

constexpr std::size_t SlowestShown = 5;

// What a walk over some rows of the log finds: everything the summary shows but what is
// worked out from it at the end (the timed lines, the span, the slowest as a list).
struct Counts {
    std::int64_t Untimed = 0;
    std::int64_t SlowSteps = 0;
    std::int64_t SlowTenThousandths = 0;
    std::size_t FailureCount = 0;
    SpanRows Span;
    SlowestSteps Slowest{SlowestShown};
    std::vector<Step> Failures;  // for --json
    TextBlocks FailureLines;     // for the text: the lines as shown

    // Takes in what the walk over the rows that follow this one's found.
    void Append(Counts&& later) {
        Untimed += later.Untimed;
        SlowSteps += later.SlowSteps;
        SlowTenThousandths += later.SlowTenThousandths;
        FailureCount += later.FailureCount;
        Span.Append(later.Span);
        for (const Step& step : later.Slowest.Steps()) {
            Slowest.Offer(step);
        }
        Failures.insert(Failures.end(), later.Failures.begin(), later.Failures.end());
        FailureLines.Append(std::move(later.FailureLines));
    }
};

// The walk over the rows [first, end) for CountEntries.
void CountRows(const RecordList<LogEntry>& log, std::int64_t first, std::int64_t end,
               const TerminalText* text, Counts& counts) {
    std::int64_t untimed = 0;
    std::int64_t slowSteps = 0;
    std::int64_t slowTenThousandths = 0;
    std::size_t failures = 0;
    SpanRows span;
    WalkRows(log, first, end, [&](std::int64_t row, const EntryView& entry) {
        const bool untimedEntry = IsUntimed(entry);
        untimed += untimedEntry ? 1 : 0;
        span.Offer(row, untimedEntry);
        if (PassesFailureTest(entry)) {
            ++failures;
            if (text != nullptr) {
                AppendTimedLine(counts.FailureLines, entry, *text);
            } else {
                counts.Failures.push_back({row, entry});
            }
        }
        // The slow steps are among the steps that "Slowest steps" and blame list.
        if (IsStep(entry)) {
            if (PassesDelayTest(entry)) {
                ++slowSteps;
                slowTenThousandths += entry.Duration.TenThousandths();
            }
            counts.Slowest.Offer(row, entry);
        }
    });
    counts.Untimed = untimed;
    counts.SlowSteps = slowSteps;
    counts.SlowTenThousandths = slowTenThousandths;
    counts.FailureCount = failures;
    counts.Span = span;
}

// Everything the summary shows, in one walk over the stored entries: a walk per figure
// would read the whole log from memory again each time. For the text, each failure
// line is written while the walk has its entry in the cache (a later walk over the
// failures alone would wait for memory at every one); `text` is null for --json. A
// large log is walked in parts on `threads` threads, whose counts are merged in log
// order: the same result as one walk. A terminal whose character set is not UTF-8 is
// written through one converter, which only one thread may use: then one walks.
Counts CountEntries(const RecordList<LogEntry>& log, const TerminalText* text,
                    std::size_t threads) {
    if (text != nullptr && !text->IsUtf8()) {
        threads = 1;
    }
    std::vector<Counts> parts(ThreadsFor(threads, log.Count()));
    const std::size_t used = SplitRows(log.Count(), parts.size(),
                                       [&](std::size_t part, std::int64_t first, std::int64_t end) {
                                           CountRows(log, first, end, text, parts[part]);
                                       });
    Counts counts = std::move(parts[0]);
    for (std::size_t part = 1; part < used; ++part) {
        counts.Append(std::move(parts[part]));
    }
    return counts;
}

std::string Label(std::string_view label) {
    std::string text(label);
    text.resize(16, ' ');
    return text;
}

}  // namespace

int RunSummary(const Io& io, const std::string& log, bool json) {
    Session session(io.Regional, io.Progress);
    const LogFacts facts = ReadForCommand(session, log, io);
    return WriteSummary(io, log, facts, session.state.LogQueue, json);
}

int WriteSummary(const Io& io, const std::string& log, const LogFacts& facts,
                 const RecordList<LogEntry>& entries, bool json, std::size_t threads) {
    const Counts counts = CountEntries(entries, json ? nullptr : &io.Text, threads);
    const std::int64_t timed = static_cast<std::int64_t>(entries.Count()) - counts.Untimed;
    const Span span = counts.Span.Finish(entries);
    const std::vector<Step>& slowest = counts.Slowest.Steps();

    if (json) {
        nlohmann::ordered_json failureList = nlohmann::ordered_json::array();
        for (const Step& step : counts.Failures) {
            failureList.push_back(StepJson(step));
        }
        nlohmann::ordered_json slowestList = nlohmann::ordered_json::array();
        for (const Step& step : slowest) {
            slowestList.push_back(StepJson(step));
        }
        const nlohmann::ordered_json result = {
            {"log", log},
            {"file",
             {{"name", Cp1252ToUtf8(facts.Name)},
              {"size", facts.Size},
              {"date", facts.Date},
              {"time", facts.Time}}},
            {"valid", !facts.Invalid},
            {"entries", entries.Count()},
            {"timed", timed},
            {"untimed", counts.Untimed},
            {"first_time", span.First.has_value() ? TimeOfDayText(*span.First) : ""},
            {"last_time", span.Last.has_value() ? TimeOfDayText(*span.Last) : ""},
            {"span", static_cast<double>(span.Hundredths) / 100.0},
            {"slow_steps",
             {{"count", counts.SlowSteps},
              {"total", static_cast<double>(counts.SlowTenThousandths) / 10000.0}}},
            {"failures", failureList},
            {"slowest", slowestList},
        };
        io.Out << result.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace)
               << '\n';
        return ExitSame;
    }

    std::ostream& out = io.Out;
    std::string file = facts.Name;
    if (!facts.Date.empty()) {
        file += ' ' + facts.Date + ' ' + facts.Time;
    }
    out << Label("File:") << io.Text.FromLog(file) << '\n';
    out << Label("Size:") << facts.Size << " bytes\n";
    out << Label("Entries:") << entries.Count() << '\n';
    out << Label("Timed lines:") << timed << '\n';
    out << Label("Untimed lines:") << counts.Untimed << '\n';
    if (span.First.has_value()) {
        out << Label("First timed:") << TimeOfDayText(*span.First) << '\n';
        out << Label("Last timed:") << TimeOfDayText(*span.Last) << '\n';
        out << Label("Span:") << HundredthsText(span.Hundredths) << " s\n";
    }
    out << Label("Slow steps:") << counts.SlowSteps << " (0.25 s or more), adding up to "
        << TenThousandthsText(counts.SlowTenThousandths, 2) << " s\n";
    out << Label("Failures:") << counts.FailureCount << '\n';
    counts.FailureLines.WriteTo(out);
    out << "Slowest steps:\n";
    for (const Step& step : slowest) {
        out << "  " << StepLine(*step.Entry, io.Text) << '\n';
    }
    return ExitSame;
}

}  // namespace quorvane::analyze
