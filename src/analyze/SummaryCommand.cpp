// SPDX-License-Identifier: MIT

#include <cstdint>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "analyze/Commands.h"
#include "analyze/JsonWriter.h"
#include "analyze/SplitRows.h"
#include "analyze/Steps.h"
#include "model/Cp1252.h"
#include "views/ApplyFilters.h"

namespace quorvane::analyze {

namespace {

constexpr std::size_t SlowestShown = 5;

// What one pass over some rows of the log finds: everything the summary shows but what is
// worked out from it at the end (the timed lines, the span, the slowest as a list).
struct Counts {
    std::int64_t Untimed = 0;
    std::int64_t SlowSteps = 0;
    std::int64_t SlowTenThousandths = 0;
    std::size_t FailureCount = 0;
    SpanRows Span;
    SlowestSteps Slowest{SlowestShown};
    TextBlocks FailureLines;  // for the text: the lines as shown

    // Takes in what the pass over the rows that follow this one's found.
    void Append(Counts&& later) {
        Untimed += later.Untimed;
        SlowSteps += later.SlowSteps;
        SlowTenThousandths += later.SlowTenThousandths;
        FailureCount += later.FailureCount;
        Span.Append(later.Span);
        for (const Step& step : later.Slowest.Steps()) {
            Slowest.Offer(step);
        }
        FailureLines.Append(std::move(later.FailureLines));
    }
};

// The pass over the rows [first, end) for CountEntries.
void CountRows(const LogEntryList& log, std::int64_t first, std::int64_t end,
               const TerminalText* text, Counts& counts) {
    std::int64_t untimed = 0;
    std::int64_t slowSteps = 0;
    std::int64_t slowTenThousandths = 0;
    std::size_t failures = 0;
    SpanRows span;
    ForEachRow(log, first, end, [&](std::int64_t row, const EntryView& entry) {
        const bool untimedEntry = IsUntimed(entry);
        untimed += untimedEntry ? 1 : 0;
        span.Offer(row, untimedEntry);
        if (PassesFailureTest(entry)) {
            ++failures;
            if (text != nullptr) {
                AppendTimedLine(counts.FailureLines, entry, *text);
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

// Everything the summary shows, in one pass over the stored entries: a pass per figure
// would read the whole log from memory again each time. For the text, each failure
// line is written while the pass has its entry in the cache (a later pass over the
// failures alone would wait for memory at every one); `text` is null for --json, which
// writes the failures as it goes over them once more (WriteJson). A
// large log is read in parts on `threads` threads, whose counts are merged in log
// order: the same result as one pass. A terminal whose character set is not UTF-8 is
// written through one converter, which only one thread may use: then one thread reads all.
Counts CountEntries(const LogEntryList& log, const TerminalText* text, std::size_t threads) {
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
                 const LogEntryList& entries, bool json, std::size_t threads) {
    const Counts counts = CountEntries(entries, json ? nullptr : &io.Text, threads);
    const std::int64_t timed = static_cast<std::int64_t>(entries.Count()) - counts.Untimed;
    const Span span = counts.Span.Finish(entries);
    const std::vector<Step>& slowest = counts.Slowest.Steps();

    if (json) {
        JsonWriter out(io.Out);
        out.BeginObject();
        out.Key("log").String(log);
        out.Key("file").BeginObject();
        out.Key("name").String(Cp1252ToUtf8(facts.Name));
        out.Key("size").Integer(facts.Size);
        out.Key("date").String(facts.Date);
        out.Key("time").String(facts.Time);
        out.EndObject();
        out.Key("valid").Boolean(!facts.Invalid);
        out.Key("entries").Integer(static_cast<std::int64_t>(entries.Count()));
        out.Key("timed").Integer(timed);
        out.Key("untimed").Integer(counts.Untimed);
        out.Key("first_time").String(span.First.has_value() ? TimeOfDayText(*span.First) : "");
        out.Key("last_time").String(span.Last.has_value() ? TimeOfDayText(*span.Last) : "");
        out.Key("span").Number(static_cast<double>(span.Hundredths) / 100.0);
        out.Key("slow_steps").BeginObject();
        out.Key("count").Integer(counts.SlowSteps);
        out.Key("total").Number(static_cast<double>(counts.SlowTenThousandths) / 10000.0);
        out.EndObject();
        // Every failure, written as it is found: a log of a million of them is never
        // held as a list.
        out.Key("failures").BeginArray();
        ForEachEntry(entries, [&out](std::int64_t row, const EntryView& entry) {
            if (PassesFailureTest(entry)) {
                WriteStep(out, {row, entry});
            }
        });
        out.EndArray();
        out.Key("slowest");
        WriteSteps(out, slowest);
        out.EndObject();
        out.Finish();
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
