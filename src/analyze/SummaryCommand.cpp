#include <cstdint>

#include "analyze/Commands.h"
#include "analyze/Steps.h"
#include "model/Cp1252.h"
#include "views/ApplyFilters.h"

namespace quorvane::analyze {

namespace {

constexpr std::size_t SlowestShown = 5;

struct Counts {
    std::int64_t Timed = 0;
    std::int64_t Untimed = 0;
    std::int64_t SlowSteps = 0;
    std::int64_t SlowTenThousandths = 0;
    analyze::Span Span;
    std::vector<Step> Failures;
    std::vector<Step> Slowest;
};

// Everything the summary shows, in one walk over the log: a walk per figure would read
// the whole list from memory again each time.
Counts CountEntries(const RecordList<LogEntry>& log) {
    Counts counts;
    SlowestSteps slowest(SlowestShown);
    for (std::size_t i = 1; i <= log.Count(); ++i) {
        const Step step{static_cast<std::int64_t>(i),
                        log.At(RowNumber(static_cast<std::int64_t>(i)))};
        const EntryView& entry = *step.Entry;
        const bool untimed = IsUntimed(entry);
        ++(untimed ? counts.Untimed : counts.Timed);
        ExtendSpan(counts.Span, entry, untimed);
        if (PassesDelayTest(entry)) {
            ++counts.SlowSteps;
            counts.SlowTenThousandths += entry.Duration.TenThousandths();
        }
        if (PassesFailureTest(entry)) {
            counts.Failures.push_back(step);
        }
        if (entry.Time != 0) {
            slowest.Offer(step);
        }
    }
    FinishSpan(counts.Span);
    counts.Slowest = slowest.Steps();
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
    const RecordList<LogEntry>& entries = session.state.LogQueue;
    const Counts counts = CountEntries(entries);
    const Span& span = counts.Span;
    const std::vector<Step>& failures = counts.Failures;
    const std::vector<Step>& slowest = counts.Slowest;

    if (json) {
        nlohmann::ordered_json failureList = nlohmann::ordered_json::array();
        for (const Step& step : failures) {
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
            {"timed", counts.Timed},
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
    out << Label("Timed lines:") << counts.Timed << '\n';
    out << Label("Untimed lines:") << counts.Untimed << '\n';
    if (span.First.has_value()) {
        out << Label("First timed:") << TimeOfDayText(*span.First) << '\n';
        out << Label("Last timed:") << TimeOfDayText(*span.Last) << '\n';
        out << Label("Span:") << HundredthsText(span.Hundredths) << " s\n";
    }
    out << Label("Slow steps:") << counts.SlowSteps << " (0.25 s or more), adding up to "
        << TenThousandthsText(counts.SlowTenThousandths, 2) << " s\n";
    out << Label("Failures:") << failures.size() << '\n';
    std::string lines;
    for (const Step& step : failures) {
        AppendTimedLine(lines, *step.Entry, io.Text);
    }
    out << lines;
    out << "Slowest steps:\n";
    for (const Step& step : slowest) {
        out << "  " << StepLine(*step.Entry, io.Text) << '\n';
    }
    return ExitSame;
}

}  // namespace quorvane::analyze
