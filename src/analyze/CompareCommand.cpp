// SPDX-License-Identifier: MIT

#include <algorithm>
#include <chrono>
#include <map>
#include <string>

#include "analyze/Alignment.h"
#include "analyze/Commands.h"
#include "analyze/JsonWriter.h"
#include "analyze/ProgressBar.h"
#include "analyze/Steps.h"
#include "model/Cp1252.h"
#include "views/ApplyFilters.h"

namespace quorvane::analyze {

namespace {

// Compares two logs and reports the differences as text or JSON, with an exit code telling whether
// they hold the same steps. Each log is read into its own session, and the texts of their entries
// are aligned. Rows left unmatched become the steps found in one log only, while matched pairs are
// searched for changed durations. New failures are found apart from the alignment, by counting
// equal texts. The helpers work on the sessions' lists, so both sessions stay alive until the
// report is written.
struct Change {
    Step Old;
    Step New;
    std::int64_t TenThousandths = 0;  // new minus old
};

EntryView EntryAt(const LogEntryList& log, std::int64_t row) {
    return log.At(RowNumber(row));
}

// Rows count from 1 and the vector from 0, so row 1 lands at index 0. The views do not own their
// text: the log must stay as it is while they are in use.
std::vector<std::string_view> Texts(const LogEntryList& log) {
    std::vector<std::string_view> texts;
    texts.reserve(log.Count());
    for (std::size_t i = 1; i <= log.Count(); ++i) {
        texts.push_back(TrimmedEvent(log.At(RowNumber(static_cast<std::int64_t>(i)))));
    }
    return texts;
}

// The alignment of the two logs' texts; one that lasts longer than a moment shows its
// progress as a bar on `progress` (standard error when it is a terminal).
Alignment AlignShowingProgress(const LogEntryList& before, const LogEntryList& after,
                               std::ostream* progress) {
    // Without a stream no callback is passed, so the search spends no time on progress.
    if (progress == nullptr) {
        return Align(Texts(before), Texts(after));
    }
    ProgressBar bar(progress);
    const auto start = std::chrono::steady_clock::now();
    // No percentage equals -1, so even 0 percent is drawn if it is the first one due.
    int shown = -1;
    Alignment alignment = Align(Texts(before), Texts(after), [&bar, &shown, start](double share) {
        const int percent = static_cast<int>(share * 100);
        // The share is cut to a whole percent, so 0.257 gives 25, and a repeat of the percentage
        // on the bar is dropped before the clock is read. Only a drawn percentage is remembered:
        // one that falls within the quiet time can still appear if it is reported again later.
        if (percent != shown && std::chrono::steady_clock::now() - start >= QuietTime) {
            bar.Show("Comparing", percent);
            shown = percent;
        }
    });
    bar.End();
    return alignment;
}

std::vector<Step> StepsAt(const LogEntryList& log, const std::vector<std::int64_t>& rows) {
    std::vector<Step> steps;
    steps.reserve(rows.size());
    for (const std::int64_t row : rows) {
        steps.push_back({row, EntryAt(log, row)});
    }
    return steps;
}

// The failure lines of the new log beyond those the old one has with the same text (a
// failure that only moved is not new).
std::vector<Step> NewFailures(const LogEntryList& oldLog, const LogEntryList& newLog) {
    // Per text, the old log's failures not yet paired with one of the new log. If a text fails
    // twice in the old log and three times in the new, the first two use up the count and the
    // third is reported.
    std::map<std::string_view, std::int64_t> known;
    for (const Step& step : Failures(oldLog)) {
        ++known[TrimmedEvent(*step.Entry)];
    }
    std::vector<Step> fresh;
    for (const Step& step : Failures(newLog)) {
        // A text the old log lacks is inserted here with a count of zero, and so goes straight to
        // the new failures.
        std::int64_t& left = known[TrimmedEvent(*step.Entry)];
        if (left > 0) {
            --left;
        } else {
            fresh.push_back(step);
        }
    }
    return fresh;
}

// The matched timed steps whose duration changed, largest change first (then in the
// new log's order), at most `count` of them.
std::vector<Change> DurationChanges(const LogEntryList& oldLog, const LogEntryList& newLog,
                                    const Alignment& alignment, std::size_t count) {
    std::vector<Change> changes;
    for (const Alignment::Pair& pair : alignment.Matched) {
        const EntryView before = EntryAt(oldLog, pair.OldRow);
        const EntryView after = EntryAt(newLog, pair.NewRow);
        if (!IsStep(before) || !IsStep(after) || before.Duration == after.Duration) {
            continue;
        }
        // The cast comes before the subtraction so that the difference is taken in 64 bits and
        // keeps its sign: 20000 before and 15000 after gives -5000.
        changes.push_back({{pair.OldRow, before},
                           {pair.NewRow, after},
                           static_cast<std::int64_t>(after.Duration.TenThousandths()) -
                               before.Duration.TenThousandths()});
    }
    const auto larger = [](const Change& a, const Change& b) {
        // Sizes are compared without their sign, so a step 3 seconds faster ranks above one 2
        // seconds slower. The row decides ties because partial_sort does not keep equal elements
        // in their order.
        const std::int64_t x = a.TenThousandths < 0 ? -a.TenThousandths : a.TenThousandths;
        const std::int64_t y = b.TenThousandths < 0 ? -b.TenThousandths : b.TenThousandths;
        return x != y ? x > y : a.New.Row < b.New.Row;
    };
    // The limit may exceed the number of changes; unbounded, it would put the sort's middle
    // iterator past the end.
    const std::size_t kept = std::min(count, changes.size());
    std::partial_sort(changes.begin(), changes.begin() + static_cast<std::ptrdiff_t>(kept),
                      changes.end(), larger);
    // Only the first `kept` elements are in order; the rest are in no set order and are dropped.
    changes.resize(kept);
    return changes;
}

// Zero gets a plus sign too, as only a leading minus is looked for.
std::string Signed(const std::string& text) {
    return text.starts_with('-') ? text : "+" + text;
}

void PrintSteps(const Io& io, const std::string& heading, const std::vector<Step>& steps) {
    io.Out << heading << " (" << steps.size() << "):\n";
    std::string lines;
    for (const Step& step : steps) {
        AppendTimedLine(lines, *step.Entry, io.Text);
    }
    io.Out << lines;
}

}  // namespace

// The limit `count` applies to the duration changes alone. These do not affect the exit code,
// which depends only on whether either log has unmatched steps.
int RunCompare(const Io& io, const std::string& oldLog, const std::string& newLog,
               std::size_t count, bool json) {
    Session oldSession(io.Regional, io.Progress);
    ReadForCommand(oldSession, oldLog, io);
    Session newSession(io.Regional, io.Progress);
    // Both logs are read before the report is begun, so a failure thrown while reading leaves no
    // partial report on the output.
    ReadForCommand(newSession, newLog, io);
    const LogEntryList& before = oldSession.state.LogQueue;
    const LogEntryList& after = newSession.state.LogQueue;

    const Alignment alignment = AlignShowingProgress(before, after, io.Progress);
    const std::vector<Step> onlyOld = StepsAt(before, alignment.OnlyOld);
    const std::vector<Step> onlyNew = StepsAt(after, alignment.OnlyNew);
    const std::vector<Step> newFailures = NewFailures(before, after);
    const std::vector<Change> changes = DurationChanges(before, after, alignment, count);
    const std::int64_t oldSpan = SpanOf(before).Hundredths;
    const std::int64_t newSpan = SpanOf(after).Hundredths;
    const bool same = onlyOld.empty() && onlyNew.empty();

    if (json) {
        // Durations are held in ten-thousandths of a second: 12500 becomes 1.25.
        const auto seconds = [](std::int64_t tenThousandths) {
            return static_cast<double>(tenThousandths) / 10000.0;
        };
        JsonWriter out(io.Out);
        out.BeginObject();
        out.Key("old").String(oldLog);
        out.Key("new").String(newLog);
        out.Key("same_steps").Boolean(same);
        out.Key("only_in_old");
        WriteSteps(out, onlyOld);
        out.Key("only_in_new");
        WriteSteps(out, onlyNew);
        out.Key("new_failures");
        WriteSteps(out, newFailures);
        out.Key("duration_changes").BeginArray();
        for (const Change& change : changes) {
            out.BeginObject();
            // The log's text is in code page 1252, while the writer takes UTF-8.
            out.Key("event").String(Cp1252ToUtf8(TrimmedEvent(*change.New.Entry)));
            out.Key("old_row").Integer(change.Old.Row);
            out.Key("new_row").Integer(change.New.Row);
            out.Key("old_duration").Number(seconds(change.Old.Entry->Duration.TenThousandths()));
            out.Key("new_duration").Number(seconds(change.New.Entry->Duration.TenThousandths()));
            out.Key("change").Number(seconds(change.TenThousandths));
            out.EndObject();
        }
        out.EndArray();
        out.Key("span").BeginObject();
        // Spans are in hundredths, not ten-thousandths, hence the other divisor: 1234 becomes
        // 12.34.
        out.Key("old").Number(static_cast<double>(oldSpan) / 100.0);
        out.Key("new").Number(static_cast<double>(newSpan) / 100.0);
        out.Key("change").Number(static_cast<double>(newSpan - oldSpan) / 100.0);
        out.EndObject();
        out.EndObject();
        // The end of the document may still be in the writer's buffer, so this has to come before
        // the return.
        out.Finish();
        return same ? ExitSame : ExitDifferent;
    }

    // The sides by the names the usage gives them: the two logs may have one name.
    PrintSteps(io, "Only in OLD", onlyOld);
    PrintSteps(io, "Only in NEW", onlyNew);
    PrintSteps(io, "New failures", newFailures);
    io.Out << "Duration changes (" << changes.size() << "), largest first:\n";
    for (const Change& change : changes) {
        io.Out << "  " << Signed(TenThousandthsText(change.TenThousandths, 2)) << " s  "
               << DurationText(change.Old.Entry->Duration) << " -> "
               << StepLine(*change.New.Entry, io.Text) << '\n';
    }
    io.Out << "Span: " << HundredthsText(oldSpan) << " s -> " << HundredthsText(newSpan) << " s ("
           << Signed(HundredthsText(newSpan - oldSpan)) << " s)\n";
    return same ? ExitSame : ExitDifferent;
}

}  // namespace quorvane::analyze
