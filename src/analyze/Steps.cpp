// SPDX-License-Identifier: MIT

#include "analyze/Steps.h"

#include <algorithm>
#include <cstring>

#include "model/Cp1252.h"
#include "views/ApplyFilters.h"
#include "views/ValueFormats.h"

namespace quorvane::analyze {

namespace {

// Picks the slowest steps, the failures and the timed span out of a log, and writes steps as text
// or JSON. The slowest are found part by part on several threads, each part with its own list, and
// the lists are then merged under the one order that Longer and ComesFirst share. The text
// functions work in whole hundredths and ten-thousandths of a second, so rounding happens once, in
// TenThousandthsText.
constexpr std::size_t FewSteps = 256;  // kept by insertion; more by sorting them all

// Takes off leading spaces only; a text of nothing but spaces becomes empty.
std::string Trimmed(const std::string& text) {
    const std::size_t start = text.find_first_not_of(' ');
    return start == std::string::npos ? std::string() : text.substr(start);
}

// Reads both entries without a check, so each Step compared must have its Entry set. The row
// decides between equal durations, which leaves no two steps of a log tied.
bool Longer(const Step& a, const Step& b) {
    return ComesFirst(StepKey{a.Entry->Duration, a.Row}, StepKey{b.Entry->Duration, b.Row});
}

}  // namespace

void SlowestSteps::Offer(const Step& step) {
    // The test for a count of 0 comes before back(), which an empty list does not have.
    if (steps_.size() == count_ && (count_ == 0 || !Longer(step, steps_.back()))) {
        return;  // the usual case: not among the longest
    }
    steps_.insert(std::upper_bound(steps_.begin(), steps_.end(), step, Longer), step);
    if (steps_.size() > count_) {
        steps_.pop_back();
    }
    if (!steps_.empty()) {
        // The inline Offer turns entries away by this value before it makes a Step, so it has to
        // follow every change of the last step kept.
        shortest_ = steps_.back().Entry->Duration;
    }
}

namespace {

// Slowest for the rows [first, end).
std::vector<Step> SlowestOfRows(const LogEntryList& log, std::int64_t first, std::int64_t end,
                                std::size_t count) {
    // Each step kept by insertion moves those after it, which is cheap for a short list but grows
    // with count; the heap below moves only about log count small keys.
    if (count <= FewSteps) {
        SlowestSteps slowest(count);
        ForEachRow(log, first, end, [&slowest](std::int64_t row, const EntryView& entry) {
            if (IsStep(entry)) {
                slowest.Offer(row, entry);
            }
        });
        return slowest.Steps();
    }
    // Many: the durations and rows of the longest kept in a bounded heap (LongestKeys),
    // sorted as Longer sorts Steps, and a Step made of each one.
    LongestKeys longest(count, static_cast<std::size_t>(end - first));
    ForEachRow(log, first, end, [&longest](std::int64_t row, const EntryView& entry) {
        if (IsStep(entry)) {
            longest.Offer(row, entry.Duration);
        }
    });
    // A total order, so sorting those kept gives the same result as a stable sort of all.
    std::vector<StepKey>& keys = longest.Keys();
    std::sort(keys.begin(), keys.end(), ComesFirst);
    std::vector<Step> steps;
    steps.reserve(keys.size());
    for (const StepKey& key : keys) {
        // Only the rows that were kept are read a second time, already in their final order.
        steps.push_back({key.Row, log.At(RowNumber(key.Row))});
    }
    return steps;
}

}  // namespace

std::vector<Step> Slowest(const LogEntryList& log, std::size_t count, std::size_t threads) {
    // ThreadsFor never gives 0, as 0 itself stands for AnyThreads, so parts[0] exists. Each part
    // writes only its own element. SplitRows may use fewer parts than asked when rows are few,
    // hence the merge runs to `used`.
    std::vector<std::vector<Step>> parts(ThreadsFor(threads, log.Count()));
    const std::size_t used = SplitRows(log.Count(), parts.size(),
                                       [&](std::size_t part, std::int64_t first, std::int64_t end) {
                                           parts[part] = SlowestOfRows(log, first, end, count);
                                       });
    // The longest of all are among the longest of each part: the parts' lists, each in
    // Longer's total order, merged one after another.
    std::vector<Step> steps = std::move(parts[0]);
    for (std::size_t part = 1; part < used; ++part) {
        // Kept as an offset because the insert may move the elements and invalidate iterators.
        const auto middle = static_cast<std::ptrdiff_t>(steps.size());
        steps.insert(steps.end(), parts[part].begin(), parts[part].end());
        // With a count of 2, durations 9 5 and 7 6 are joined to 9 5 7 6, merged to 9 7 6 5 and
        // cut to 9 7.
        std::inplace_merge(steps.begin(), steps.begin() + middle, steps.end(), Longer);
        // Cutting after each merge keeps the list short for the next one; the minimum keeps resize
        // from adding empty Steps when fewer were found.
        steps.resize(std::min(steps.size(), count));
    }
    return steps;
}

std::vector<Step> Failures(const LogEntryList& log) {
    std::vector<Step> failures;
    ForEachEntry(log, [&failures](std::int64_t row, const EntryView& entry) {
        if (PassesFailureTest(entry)) {
            failures.push_back({row, entry});
        }
    });
    return failures;
}

Span SpanOf(const LogEntryList& log) {
    SpanRows rows;
    ForEachEntry(log, [&rows](std::int64_t row, const EntryView& entry) {
        rows.Offer(row, IsUntimed(entry));
    });
    return rows.Finish(log);
}

Span SpanRows::Finish(const LogEntryList& log) const {
    Span span;
    // Rows start at 1, so 0 means no timed line, and the span stays empty with 0 hundredths. Both
    // rows are set together, so one test covers them. The log must be the one the rows were
    // offered from.
    if (first_ != 0) {
        span.First = log.At(RowNumber(first_));
        span.Last = log.At(RowNumber(last_));
        span.Hundredths = HundredthsBetween(span.First->Time, span.Last->Time);
    }
    return span;
}

std::string TenThousandthsText(std::int64_t tenThousandths, int decimals) {
    // Ten-thousandths in one unit of the last decimal shown: 100 for 2 decimals, 1 for 4. The
    // input has four decimals, so `decimals` must lie between 0 and 4.
    std::int64_t unit = 1;
    for (int i = decimals; i < 4; ++i) {
        unit *= 10;
    }
    const bool negative = tenThousandths < 0;
    const std::int64_t magnitude = negative ? -tenThousandths : tenThousandths;
    // Rounding the magnitude sends halves away from zero on both sides: -650 with 2 decimals gives
    // (650 + 50) / 100 = 7, shown as "-0.07".
    const std::int64_t rounded = (magnitude + unit / 2) / unit;
    std::int64_t scale = 1;
    for (int i = 0; i < decimals; ++i) {
        scale *= 10;
    }
    // A negative value that rounds to zero loses its sign: -49 gives "0.00", not "-0.00".
    std::string text = negative && rounded != 0 ? "-" : "";
    text += std::to_string(rounded / scale);
    if (decimals > 0) {
        std::string fraction = std::to_string(rounded % scale);
        text += '.';
        // The remainder loses its leading zeros as a number, so 7 is filled up to "07".
        text.append(static_cast<std::size_t>(decimals) - fraction.size(), '0');
        text += fraction;
    }
    return text;
}

std::string HundredthsText(std::int64_t hundredths) {
    // Exact: 1250 becomes 125000 and comes back as "12.50", with nothing rounded off.
    return TenThousandthsText(hundredths * 100, 2);
}

std::string TimeOfDayText(const EntryView& entry) {
    return entry.Time == 0 ? std::string() : Trimmed(FormatTimeOfDay(entry.Time, Zero::AsDigits));
}

std::string DurationText(Duration duration) {
    std::string text = TenThousandthsText(duration.TenThousandths(), 2);
    // Without this test the unsigned subtraction would wrap around for a text wider than the
    // column.
    if (text.size() < DurationWidth) {
        text.insert(0, DurationWidth - text.size(), ' ');
    }
    return text;
}

std::string StepLine(const EntryView& entry, const TerminalText& text) {
    std::string line = DurationText(entry.Duration);
    line += ' ';
    line += FormatTimeOfDay(entry.Time, entry.Time == 0 ? Zero::AsSpaces : Zero::AsDigits);
    line += ' ';
    line += text.FromLog(TrimmedEvent(entry));
    return line;
}

namespace {

// "  time " for AppendTimedLine: 2 + TimeOfDayWidth + 1 bytes at `line`.
constexpr std::size_t TimedLineStart = 2 + TimeOfDayWidth + 1;
void WriteTimedLineStart(const EntryView& entry, char* line) {
    line[0] = ' ';
    line[1] = ' ';
    WriteTimeOfDay(entry.Time, entry.Time == 0 ? Zero::AsSpaces : Zero::AsDigits, line + 2);
    line[2 + TimeOfDayWidth] = ' ';
}

}  // namespace

void AppendTimedLine(std::string& out, const EntryView& entry, const TerminalText& text) {
    const std::size_t start = out.size();
    out.resize(start + TimedLineStart);
    // The pointer is taken after the resize, which may have moved the text.
    WriteTimedLineStart(entry, out.data() + start);
    text.AppendFromLog(out, TrimmedEvent(entry));
    out += '\n';
}

void AppendTimedLine(TextBlocks& out, const EntryView& entry, const TerminalText& text) {
    // A summary lists every failure of a log, so the usual line, one of printable ASCII,
    // is written in place.
    const std::string_view event = TrimmedEvent(entry);
    // Other text goes through the string overload, since its length once converted is not known
    // beforehand.
    if (!TerminalText::ShowsAsIs(event)) {
        std::string line;
        AppendTimedLine(line, entry, text);
        out.Append(line);
        return;
    }
    // The start, the event and the line feed; exactly this many bytes are written below before
    // Advance is given the same size.
    const std::size_t size = TimedLineStart + event.size() + 1;
    char* line = out.SpaceFor(size);
    WriteTimedLineStart(entry, line);
    std::memcpy(line + TimedLineStart, event.data(), event.size());
    line[size - 1] = '\n';
    out.Advance(size);
}

void WriteStep(JsonWriter& json, const Step& step) {
    const EntryView& entry = *step.Entry;
    json.BeginObject();
    json.Key("row").Integer(step.Row);
    json.Key("time").String(TimeOfDayText(entry));
    // This is 0 for an entry without a time, where "time" is an empty string.
    json.Key("time_hundredths").Integer(entry.Time);
    json.Key("duration").Number(static_cast<double>(entry.Duration.TenThousandths()) / 10000.0);
    json.Key("event").String(Cp1252ToUtf8(TrimmedEvent(entry)));
    json.EndObject();
}

void WriteSteps(JsonWriter& json, const std::vector<Step>& steps) {
    json.BeginArray();
    for (const Step& step : steps) {
        WriteStep(json, step);
    }
    json.EndArray();
}

}  // namespace quorvane::analyze
