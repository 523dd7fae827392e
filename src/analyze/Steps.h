// SPDX-License-Identifier: MIT

#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "analyze/JsonWriter.h"
#include "analyze/SplitRows.h"
#include "analyze/TerminalText.h"
#include "analyze/TextBlocks.h"
#include "bootlog/HexToTicks.h"
#include "model/EntryStore.h"
#include "model/LogEntry.h"
#include "model/LogEntryList.h"

namespace quorvane::analyze {

// One entry of the log with its line number (1-based, in log order).
struct Step {
    std::int64_t Row = 0;
    std::optional<EntryView> Entry;
};

// The event text without its trailing spaces (code page 1252).
inline std::string_view TrimmedEvent(const EntryView& entry) {
    return entry.Event.Trimmed();
}

// True for a line without a valid tick stamp of its own, as the reader found it: one
// before the first stamp (no time), or one given the previous timed line's time.
inline bool IsUntimed(const EntryView& entry) {
    return !entry.Timed;
}

// True for an entry that is a step of the boot: one from the first timed line on, which
// has a time of day. The entries before it have none, and the duration the last of
// them gets counts from midnight, not from anything the boot did.
inline bool IsStep(const EntryView& entry) {
    return entry.Time != 0;
}

// The time from the time of day `from` to the later time of day `to`, both of timed
// lines of one boot, in hundredths of a second; never negative. The tick count the
// stamps come from (the PC's timer count of the day) starts again at 0 at midnight,
// after TicksPerDay ticks: a `to` below `from` lies that many ticks later, LogDay as
// times of day (or a multiple of it, for stamps beyond a day's count).
inline constexpr std::int64_t TicksPerDay = 0x1800B0;
inline constexpr std::int64_t LogDay =
    TicksPerDay * TickHundredthsNumerator / TickHundredthsDenominator;
inline std::int64_t HundredthsBetween(std::int64_t from, std::int64_t to) {
    const std::int64_t difference = to - from;
    return difference >= 0 ? difference : (difference % LogDay + LogDay) % LogDay;
}

// Calls visit(row, entry) for the entries of rows [first, end) of `log` (1-based, within
// the list) in log order, reading them straight from its store. Only reads the list, so
// several threads may read one list at once.
template <class Visit>
void ForEachRow(const LogEntryList& log, std::int64_t first, std::int64_t end, Visit&& visit) {
    const EntryStore& store = log.Entries();
    const EntryRef* refs = log.References().data();
    for (std::int64_t row = first; row < end; ++row) {
        visit(row, store.Read(refs[row - 1]));
    }
}

// The same for every entry of `log`.
template <class Visit>
void ForEachEntry(const LogEntryList& log, Visit&& visit) {
    ForEachRow(log, 1, static_cast<std::int64_t>(log.Count()) + 1, std::forward<Visit>(visit));
}

// The `count` steps (IsStep) with the longest durations, longest first (a negative
// duration after every positive one), steps of equal duration in log order. A large
// log is read on `threads` threads (SplitRows.h; PassThreads chooses for
// AnyThreads), with the same result as on one.
std::vector<Step> Slowest(const LogEntryList& log, std::size_t count,
                          std::size_t threads = AnyThreads);

// Every entry that passes the viewer's failure test, in log order.
std::vector<Step> Failures(const LogEntryList& log);

// Keeps the `count` longest steps seen so far, as Slowest orders them: cheap when
// `count` is small, for a single pass over a large log.
class SlowestSteps {
  public:
    explicit SlowestSteps(std::size_t count) : count_(count) {}
    void Offer(const Step& step);
    // The same for entry `row`, without making a Step of it unless it is kept: the
    // usual entry, shorter than all those kept, costs one comparison.
    void Offer(std::int64_t row, const EntryView& entry) {
        if (steps_.size() == count_ && (count_ == 0 || entry.Duration < shortest_ ||
                                        (entry.Duration == shortest_ && row > steps_.back().Row))) {
            return;
        }
        Offer(Step{row, entry});
    }
    const std::vector<Step>& Steps() const { return steps_; }

  private:
    std::size_t count_;
    std::vector<Step> steps_;  // longest first
    Duration shortest_;        // the duration of steps_.back() once count_ are kept
};

// A step by its duration and row alone, as a pass that chooses among many steps keeps
// it (a third of the memory of its Step).
struct StepKey {
    Duration Length;
    std::int64_t Row = 0;
};

// Whether step `a` comes before step `b` as Slowest orders them: longer first, then in
// log order. A total order, rows being unique.
inline bool ComesFirst(const StepKey& a, const StepKey& b) {
    return a.Length != b.Length ? a.Length > b.Length : a.Row < b.Row;
}

// Keeps the `count` steps offered that come first as Slowest orders them, however large
// `count` is: a heap of at most `count` keys, allocated once, with the one that comes
// last on top. A step offered is compared with that one; one that is kept costs
// O(log count) more, so a pass over M steps costs O(M log count) at worst.
class LongestKeys {
  public:
    // `offers` bounds the steps that will be offered, so that a large `count` reserves
    // no more than can be kept.
    LongestKeys(std::size_t count, std::size_t offers) : count_(count) {
        keys_.reserve(std::min(count, offers));
    }
    void Offer(std::int64_t row, Duration length) {
        const StepKey key{length, row};
        if (keys_.size() < count_) {
            keys_.push_back(key);
            std::push_heap(keys_.begin(), keys_.end(), ComesFirst);
        } else if (count_ != 0 && ComesFirst(key, keys_.front())) {
            std::pop_heap(keys_.begin(), keys_.end(), ComesFirst);
            keys_.back() = key;
            std::push_heap(keys_.begin(), keys_.end(), ComesFirst);
        }
    }
    // The keys kept, in no particular order.
    std::vector<StepKey>& Keys() { return keys_; }

  private:
    std::size_t count_;
    std::vector<StepKey> keys_;
};

// The first and last timed lines and the time between them (HundredthsBetween): a
// boot that runs past midnight still has a positive span.
struct Span {
    std::optional<EntryView> First;  // null when no line is timed
    std::optional<EntryView> Last;
    std::int64_t Hundredths = 0;
};
Span SpanOf(const LogEntryList& log);

// The span worked out during a pass in log order: the pass offers each entry's row, the
// rows of the first and last timed lines are kept, and Finish reads those two entries
// once the pass is over (keeping copies of entries as it went would cost more).
class SpanRows {
  public:
    void Offer(std::int64_t row, bool untimed) {
        if (!untimed) {
            first_ = first_ == 0 ? row : first_;
            last_ = row;
        }
    }
    // Takes in the rows kept by the pass over the rows that follow this one's.
    void Append(const SpanRows& later) {
        first_ = first_ == 0 ? later.first_ : first_;
        last_ = later.last_ == 0 ? last_ : later.last_;
    }
    Span Finish(const LogEntryList& log) const;

  private:
    std::int64_t first_ = 0;  // 0 while no timed line has been offered
    std::int64_t last_ = 0;
};

// A count of hundredths or ten-thousandths of a second as seconds with `decimals`
// decimals, rounded half away from zero: "12.50", "-0.06".
std::string HundredthsText(std::int64_t hundredths);
std::string TenThousandthsText(std::int64_t tenThousandths, int decimals);

// The time of day as the export shows it, without its leading space: "9:59:59"; empty
// for an entry without a time.
std::string TimeOfDayText(const EntryView& entry);

// A duration in seconds with two decimals and its sign, right-aligned in the export's
// seven characters (wider only for -1000 s and beyond, or 10000 s and more, which the
// export shows as "#"): "   1.50", " -13.33".
std::string DurationText(Duration duration);

// "duration time event", the first two aligned as in the export, the duration with its
// sign.
std::string StepLine(const EntryView& entry, const TerminalText& text);
// "  time event" and a line feed, appended to `out`: the time as in the export, blank
// for an entry without one.
void AppendTimedLine(std::string& out, const EntryView& entry, const TerminalText& text);
void AppendTimedLine(TextBlocks& out, const EntryView& entry, const TerminalText& text);

// {"row", "time", "time_hundredths", "duration", "event"} for scripts: the duration in
// seconds, the event text exact (UTF-8).
void WriteStep(JsonWriter& json, const Step& step);
// An array of such steps.
void WriteSteps(JsonWriter& json, const std::vector<Step>& steps);

}  // namespace quorvane::analyze
