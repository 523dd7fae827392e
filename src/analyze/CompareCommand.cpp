#include <algorithm>
#include <chrono>
#include <map>
#include <string>

#include "analyze/Alignment.h"
#include "analyze/Commands.h"
#include "analyze/ProgressBar.h"
#include "analyze/Steps.h"
#include "model/Cp1252.h"
#include "views/ApplyFilters.h"
#include "views/ValueFormats.h"

namespace quorvane::analyze {

namespace {

struct Change {
    Step Old;
    Step New;
    std::int64_t TenThousandths = 0;  // new minus old
};

EntryView EntryAt(const RecordList<LogEntry>& log, std::int64_t row) {
    return log.At(RowNumber(row));
}

std::vector<std::string_view> Texts(const RecordList<LogEntry>& log) {
    std::vector<std::string_view> texts;
    texts.reserve(log.Count());
    for (std::size_t i = 1; i <= log.Count(); ++i) {
        texts.push_back(EventText(log.At(RowNumber(static_cast<std::int64_t>(i)))));
    }
    return texts;
}

// The alignment of the two logs' texts; one that lasts longer than a moment shows its
// progress as a bar on `progress` (standard error when it is a terminal).
Alignment AlignShowingProgress(const RecordList<LogEntry>& before,
                               const RecordList<LogEntry>& after, std::ostream* progress) {
    if (progress == nullptr) {
        return Align(Texts(before), Texts(after));
    }
    ProgressBar bar(progress);
    const auto start = std::chrono::steady_clock::now();
    int shown = -1;
    Alignment alignment = Align(Texts(before), Texts(after), [&bar, &shown, start](double share) {
        const int percent = static_cast<int>(share * 100);
        if (percent != shown && std::chrono::steady_clock::now() - start >= QuietTime) {
            bar.Show("Comparing", percent);
            shown = percent;
        }
    });
    bar.End();
    return alignment;
}

std::vector<Step> StepsAt(const RecordList<LogEntry>& log, const std::vector<std::int64_t>& rows) {
    std::vector<Step> steps;
    steps.reserve(rows.size());
    for (const std::int64_t row : rows) {
        steps.push_back({row, EntryAt(log, row)});
    }
    return steps;
}

// The failure lines of the new log beyond those the old one has with the same text (a
// failure that only moved is not new).
std::vector<Step> NewFailures(const RecordList<LogEntry>& oldLog,
                              const RecordList<LogEntry>& newLog) {
    std::map<std::string_view, std::int64_t> known;
    for (const Step& step : Failures(oldLog)) {
        ++known[EventText(*step.Entry)];
    }
    std::vector<Step> fresh;
    for (const Step& step : Failures(newLog)) {
        std::int64_t& left = known[EventText(*step.Entry)];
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
std::vector<Change> DurationChanges(const RecordList<LogEntry>& oldLog,
                                    const RecordList<LogEntry>& newLog, const Alignment& alignment,
                                    std::size_t count) {
    std::vector<Change> changes;
    for (const Alignment::Pair& pair : alignment.Matched) {
        const EntryView before = EntryAt(oldLog, pair.OldRow);
        const EntryView after = EntryAt(newLog, pair.NewRow);
        if (before.Time == 0 || after.Time == 0 || before.Duration == after.Duration) {
            continue;
        }
        changes.push_back({{pair.OldRow, before},
                           {pair.NewRow, after},
                           static_cast<std::int64_t>(after.Duration.TenThousandths()) -
                               before.Duration.TenThousandths()});
    }
    const auto larger = [](const Change& a, const Change& b) {
        const std::int64_t x = a.TenThousandths < 0 ? -a.TenThousandths : a.TenThousandths;
        const std::int64_t y = b.TenThousandths < 0 ? -b.TenThousandths : b.TenThousandths;
        return x != y ? x > y : a.New.Row < b.New.Row;
    };
    const std::size_t kept = std::min(count, changes.size());
    std::partial_sort(changes.begin(), changes.begin() + static_cast<std::ptrdiff_t>(kept),
                      changes.end(), larger);
    changes.resize(kept);
    return changes;
}

std::string Signed(const std::string& text) {
    return text.starts_with('-') ? text : "+" + text;
}

nlohmann::ordered_json StepList(const std::vector<Step>& steps) {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const Step& step : steps) {
        list.push_back(StepJson(step));
    }
    return list;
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

int RunCompare(const Io& io, const std::string& oldLog, const std::string& newLog,
               std::size_t count, bool json) {
    Session oldSession(io.Regional, io.Progress);
    ReadForCommand(oldSession, oldLog, io);
    Session newSession(io.Regional, io.Progress);
    ReadForCommand(newSession, newLog, io);
    const RecordList<LogEntry>& before = oldSession.state.LogQueue;
    const RecordList<LogEntry>& after = newSession.state.LogQueue;

    const Alignment alignment = AlignShowingProgress(before, after, io.Progress);
    const std::vector<Step> onlyOld = StepsAt(before, alignment.OnlyOld);
    const std::vector<Step> onlyNew = StepsAt(after, alignment.OnlyNew);
    const std::vector<Step> newFailures = NewFailures(before, after);
    const std::vector<Change> changes = DurationChanges(before, after, alignment, count);
    const std::int64_t oldSpan = SpanOf(before).Hundredths;
    const std::int64_t newSpan = SpanOf(after).Hundredths;
    const bool same = onlyOld.empty() && onlyNew.empty();

    if (json) {
        nlohmann::ordered_json changeList = nlohmann::ordered_json::array();
        for (const Change& change : changes) {
            changeList.push_back({
                {"event", Cp1252ToUtf8(EventText(*change.New.Entry))},
                {"old_row", change.Old.Row},
                {"new_row", change.New.Row},
                {"old_duration",
                 static_cast<double>(change.Old.Entry->Duration.TenThousandths()) / 10000.0},
                {"new_duration",
                 static_cast<double>(change.New.Entry->Duration.TenThousandths()) / 10000.0},
                {"change", static_cast<double>(change.TenThousandths) / 10000.0},
            });
        }
        const nlohmann::ordered_json result = {
            {"old", oldLog},
            {"new", newLog},
            {"same_steps", same},
            {"only_in_old", StepList(onlyOld)},
            {"only_in_new", StepList(onlyNew)},
            {"new_failures", StepList(newFailures)},
            {"duration_changes", changeList},
            {"span",
             {{"old", static_cast<double>(oldSpan) / 100.0},
              {"new", static_cast<double>(newSpan) / 100.0},
              {"change", static_cast<double>(newSpan - oldSpan) / 100.0}}},
        };
        io.Out << result.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace)
               << '\n';
        return same ? ExitSame : ExitDifferent;
    }

    PrintSteps(io, "Only in " + io.Text.FromUtf8(SafeUtf8(oldLog)), onlyOld);
    PrintSteps(io, "Only in " + io.Text.FromUtf8(SafeUtf8(newLog)), onlyNew);
    PrintSteps(io, "New failures", newFailures);
    io.Out << "Duration changes (" << changes.size() << "), largest first:\n";
    for (const Change& change : changes) {
        io.Out << "  " << Signed(TenThousandthsText(change.TenThousandths, 2)) << " s  "
               << FormatDuration(change.Old.Entry->Duration, 2, Zero::AsDigits) << " -> "
               << StepLine(*change.New.Entry, io.Text) << '\n';
    }
    io.Out << "Span: " << HundredthsText(oldSpan) << " s -> " << HundredthsText(newSpan) << " s ("
           << Signed(HundredthsText(newSpan - oldSpan)) << " s)\n";
    return same ? ExitSame : ExitDifferent;
}

}  // namespace quorvane::analyze
