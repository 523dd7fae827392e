// SPDX-License-Identifier: MIT

#include "analyze/Chart.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <string>

#include "analyze/Steps.h"
#include "analyze/TerminalText.h"
#include "views/ApplyFilters.h"

namespace quorvane::analyze {

namespace {

constexpr int Margin = 10;
constexpr int Top = 86;         // title, legend and axis labels above the first bar
constexpr int NoteHeight = 16;  // the line below the legend on the steps left out
constexpr int RowHeight = 16;
constexpr int BarHeight = 12;
constexpr int TextGap = 4;
constexpr int CharWidth = 7;  // about the width of a character of the 11 px font
constexpr double AxisWidth = 1000.0;
constexpr std::int64_t MinimumWidth = 640;  // space for the title and the legend
constexpr double MostPixelsPerSecond = 100.0;
constexpr std::size_t FlushSize = 1 << 20;

// A coordinate with one decimal, "12.5"; written by hand because a chart of a million
// bars writes millions of them.
void AppendNumber(std::string& out, double value) {
    // The cast truncates, so half a unit is added away from zero first: 12.46 gives 124.6 + 0.5,
    // cut to 125 and written "12.5"; -0.26 gives -2.6 - 0.5, cut to -3 and written "-0.3".
    const auto tenths = static_cast<std::int64_t>(value * 10.0 + (value < 0 ? -0.5 : 0.5));
    const std::int64_t magnitude = tenths < 0 ? -tenths : tenths;
    // The sign is written separately because the whole part of a value such as -0.3 is 0 and would
    // lose it.
    if (tenths < 0) {
        out += '-';
    }
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, magnitude / 10).ptr;
    out.append(digits, end);
    if (magnitude % 10 != 0) {
        out += '.';
        out += static_cast<char>('0' + magnitude % 10);
    }
}

void AppendInteger(std::string& out, std::int64_t value) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.append(digits, end);
}

// An attribute ` name="value"` of an integer, or of a coordinate with one decimal.
void IntegerAttribute(std::string& out, const char* name, std::int64_t value) {
    out += ' ';
    out += name;
    out += "=\"";
    AppendInteger(out, value);
    out += '"';
}
void NumberAttribute(std::string& out, const char* name, double value) {
    out += ' ';
    out += name;
    out += "=\"";
    AppendNumber(out, value);
    out += '"';
}

// UTF-8 text with the five characters that XML gives a meaning written as references.
void AppendEscaped(std::string& out, std::string_view utf8) {
    // Runs without any of the five are copied whole.
    std::size_t start = 0;
    while (start < utf8.size()) {
        const std::size_t special = utf8.find_first_of("&<>\"'", start);
        // When none of the five is left, `special` is npos, and the oversized count makes substr
        // take the whole rest.
        out.append(utf8.substr(start, special - start));
        if (special == std::string_view::npos) {
            return;
        }
        start = special + 1;
        switch (utf8[special]) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += "&apos;";
                break;
        }
    }
}

// The step between axis marks: 1, 2 or 5 times a power of ten, for about ten marks.
double AxisStep(double seconds) {
    // The first step not below a tenth of the span is taken, so there are at most ten intervals.
    // For 42 seconds the wanted step is 4.2; 1 and 2 are too small, so 5 is chosen and the marks
    // run from 0 to 40.
    const double wanted = seconds / 10.0;
    double step = 0.01;
    while (true) {
        for (const double factor : {1.0, 2.0, 5.0}) {
            if (step * factor >= wanted) {
                return step * factor;
            }
        }
        step *= 10.0;
    }
}

// The failure test comes first, so an entry that passes both tests is drawn as a failure. The
// letters are class names in the style sheet that WriteChart writes.
const char* ClassOf(const EntryView& entry) {
    if (PassesFailureTest(entry)) {
        return "f";
    }
    return PassesDelayTest(entry) ? "s" : "b";
}

// The seconds from the time of day `origin` to the entry's start.
double OffsetSeconds(std::int64_t origin, const EntryView& entry) {
    return static_cast<double>(HundredthsBetween(origin, entry.Time)) / 100.0;
}

// A step's bar's length in seconds: its duration, none when that is negative.
double BarSeconds(const EntryView& entry) {
    return std::max(0.0, entry.Duration.TenThousandths() / 10000.0);
}

// The time of the log's first timed line, where the axis starts; 0 when it has none.
// That line is usually among the first few: the loop stops there.
std::int64_t OriginOf(const LogEntryList& log) {
    for (std::size_t row = 1; row <= log.Count(); ++row) {
        const EntryView entry = log.At(RowNumber(static_cast<std::int64_t>(row)));
        if (!IsUntimed(entry)) {
            return entry.Time;
        }
    }
    return 0;
}

// What the pass over some rows of the log finds for PlanChart.
struct PlanPart {
    SpanRows Span;
    std::int64_t Steps = 0;
    double LastEnd = 0.0;
    std::vector<StepKey> Longest;  // the part's longest steps, in no particular order
};

// The pass over the rows [first, end) for PlanChart, with the axis starting at `origin`.
void PlanRows(const LogEntryList& log, std::int64_t first, std::int64_t end, std::int64_t origin,
              std::size_t maxBars, PlanPart& part) {
    SpanRows span;
    std::int64_t steps = 0;
    double lastEnd = 0.0;
    LongestKeys longest(maxBars, static_cast<std::size_t>(end - first));
    ForEachRow(log, first, end, [&](std::int64_t row, const EntryView& entry) {
        span.Offer(row, IsUntimed(entry));
        if (!IsStep(entry)) {
            return;
        }
        ++steps;
        lastEnd = std::max(lastEnd, OffsetSeconds(origin, entry) + BarSeconds(entry));
        longest.Offer(row, entry.Duration);
    });
    part.Span = span;
    part.Steps = steps;
    part.LastEnd = lastEnd;
    part.Longest = std::move(longest.Keys());
}

// Where the chart puts things: the time scale and the size of the whole picture.
struct ChartLayout {
    std::int64_t Origin = 0;  // the time of the first entry, at the axis's start
    double Seconds = 0.0;     // the axis's extent: the latest end of a bar, at least 1 s
    double Scale = 0.0;       // pixels per second
    std::int64_t Top = 0;     // the top of the first bar
    std::int64_t Width = 0;
    std::int64_t Height = 0;
};

// "The 2000 slowest of 5000000 steps are shown; 4998000 shorter steps are not.", for a
// plan that leaves steps out; empty for one that does not.
std::string LeftOutNote(const ChartPlan& plan) {
    const auto shown = static_cast<std::int64_t>(plan.Rows.size());
    const std::int64_t left = plan.Steps - shown;
    if (left <= 0) {
        return {};
    }
    std::string note = "The ";
    if (shown != 1) {
        AppendInteger(note, shown);
        note += ' ';
    }
    note += "slowest of ";
    AppendInteger(note, plan.Steps);
    note += shown == 1 ? " steps is shown; " : " steps are shown; ";
    AppendInteger(note, left);
    note += left == 1 ? " shorter step is not." : " shorter steps are not.";
    return note;
}

// The layout of the chart of the plan's steps: one row each, wide enough for the latest
// end of a step, the longest text after a bar and the note on those left out.
ChartLayout LayOutChart(const LogEntryList& log, const ChartPlan& plan, std::size_t noteSize) {
    ChartLayout layout;
    layout.Origin = plan.LogSpan.First.has_value() ? plan.LogSpan.First->Time : 0;
    std::size_t longestText = 0;
    for (const std::int64_t row : plan.Rows) {
        longestText = std::max(longestText, TrimmedEvent(log.At(RowNumber(row))).size());
    }
    layout.Seconds = std::max(1.0, plan.LastEnd);
    layout.Scale = std::min(MostPixelsPerSecond, AxisWidth / layout.Seconds);
    const double axisWidth = layout.Seconds * layout.Scale;
    layout.Width = std::max<std::int64_t>(MinimumWidth,
                                          Margin + static_cast<std::int64_t>(axisWidth) + TextGap +
                                              static_cast<std::int64_t>(longestText) * CharWidth +
                                              std::int64_t{2} * Margin);
    layout.Width = std::max<std::int64_t>(
        layout.Width, static_cast<std::int64_t>(noteSize) * CharWidth + std::int64_t{2} * Margin);
    layout.Top = Top + (noteSize > 0 ? NoteHeight : 0);
    layout.Height = layout.Top + static_cast<std::int64_t>(plan.Rows.size()) * RowHeight +
                    std::int64_t{2} * Margin;
    return layout;
}

// The XML declaration, the opening of the svg element, its style sheet and background.
void AppendHeader(std::string& out, const ChartLayout& layout) {
    out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    out += "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\"";
    IntegerAttribute(out, "width", layout.Width);
    IntegerAttribute(out, "height", layout.Height);
    out += " viewBox=\"0 0 ";
    AppendInteger(out, layout.Width);
    out += ' ';
    AppendInteger(out, layout.Height);
    out +=
        "\">\n<style>\n"
        "text { font-family: sans-serif; font-size: 11px; fill: #222; }\n"
        ".title { font-size: 14px; font-weight: bold; }\n"
        ".axis { fill: #666; }\n"
        ".grid { stroke: #ddd; stroke-width: 1; }\n"
        ".b { fill: #5b8ec9; }\n"
        ".s { fill: #f0a030; }\n"
        ".f { fill: #d03030; }\n"
        "</style>\n"
        "<rect x=\"0\" y=\"0\" width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n";
}

// The title and, below it, the legend of the three kinds of bar.
void AppendTitleAndLegend(std::string& out, std::string_view title) {
    out += "<text class=\"title\" x=\"10\" y=\"20\">";
    AppendEscaped(out, title);
    out += "</text>\n";
    const struct {
        const char* Class;
        const char* Label;
        int X;
    } legend[] = {
        {"b", "step", 10}, {"s", "slow step (0.25 s or more)", 80}, {"f", "failure", 280}};
    for (const auto& item : legend) {
        out += "<rect class=\"";
        out += item.Class;
        out += '"';
        IntegerAttribute(out, "x", item.X);
        out += " y=\"32\" width=\"12\" height=\"12\"/><text";
        IntegerAttribute(out, "x", item.X + 16);
        out += " y=\"42\">";
        out += item.Label;
        out += "</text>\n";
    }
}

// The note on the steps left out, one line below the legend.
void AppendNote(std::string& out, std::string_view note) {
    out += "<text x=\"10\"";
    IntegerAttribute(out, "y", 42 + NoteHeight);
    out += '>';
    out += note;  // digits and letters only: nothing to escape
    out += "</text>\n";
}

// The time axis: a mark and a grid line every step.
void AppendAxis(std::string& out, const ChartLayout& layout) {
    const double step = AxisStep(layout.Seconds);
    for (int mark = 0; mark * step <= layout.Seconds + 1e-9; ++mark) {
        const double x = Margin + mark * step * layout.Scale;
        out += "<line class=\"grid\"";
        NumberAttribute(out, "x1", x);
        IntegerAttribute(out, "y1", layout.Top - 8);
        NumberAttribute(out, "x2", x);
        IntegerAttribute(out, "y2", layout.Height - Margin);
        out += "/><text class=\"axis\"";
        NumberAttribute(out, "x", x);
        IntegerAttribute(out, "y", layout.Top - 12);
        out += '>';
        AppendNumber(out, mark * step);
        out += " s</text>\n";
    }
}

// The bar of a step in row `row`, with its event text after it.
void AppendBar(std::string& out, const ChartLayout& layout, const EntryView& entry,
               std::int64_t row) {
    const double x = Margin + OffsetSeconds(layout.Origin, entry) * layout.Scale;
    const double barWidth = std::max(1.0, BarSeconds(entry) * layout.Scale);
    const std::int64_t y = layout.Top + row * RowHeight;
    out += "<rect class=\"";
    out += ClassOf(entry);
    out += '"';
    NumberAttribute(out, "x", x);
    IntegerAttribute(out, "y", y);
    NumberAttribute(out, "width", barWidth);
    IntegerAttribute(out, "height", BarHeight);
    out += "/><text";
    NumberAttribute(out, "x", x + barWidth + TextGap);
    IntegerAttribute(out, "y", y + BarHeight - 2);
    out += '>';
    AppendEscaped(out, DisplayUtf8(TrimmedEvent(entry)));
    out += "</text>\n";
}

}  // namespace

ChartPlan PlanChart(const LogEntryList& log, std::size_t maxBars, std::size_t threads) {
    maxBars = std::max<std::size_t>(maxBars, 1);
    const std::int64_t origin = OriginOf(log);
    std::vector<PlanPart> parts(ThreadsFor(threads, log.Count()));
    const std::size_t used = SplitRows(log.Count(), parts.size(),
                                       [&](std::size_t part, std::int64_t first, std::int64_t end) {
                                           PlanRows(log, first, end, origin, maxBars, parts[part]);
                                       });
    // The longest of all are among the longest of each part.
    ChartPlan plan;
    SpanRows span = parts[0].Span;
    std::vector<StepKey> longest = std::move(parts[0].Longest);
    plan.Steps = parts[0].Steps;
    plan.LastEnd = parts[0].LastEnd;
    for (std::size_t part = 1; part < used; ++part) {
        span.Append(parts[part].Span);
        plan.Steps += parts[part].Steps;
        plan.LastEnd = std::max(plan.LastEnd, parts[part].LastEnd);
        longest.insert(longest.end(), parts[part].Longest.begin(), parts[part].Longest.end());
    }
    if (longest.size() > maxBars) {
        std::nth_element(longest.begin(), longest.begin() + static_cast<std::ptrdiff_t>(maxBars),
                         longest.end(), ComesFirst);
        longest.resize(maxBars);
    }
    plan.Rows.reserve(longest.size());
    for (const StepKey& key : longest) {
        plan.Rows.push_back(key.Row);
    }
    std::sort(plan.Rows.begin(), plan.Rows.end());
    plan.LogSpan = span.Finish(log);
    return plan;
}

void WriteChart(const LogEntryList& log, const ChartPlan& plan, std::string_view title,
                const std::function<void(std::string_view)>& write) {
    const std::string note = LeftOutNote(plan);
    const ChartLayout layout = LayOutChart(log, plan, note.size());
    std::string out;
    out.reserve(FlushSize + 4096);
    AppendHeader(out, layout);
    AppendTitleAndLegend(out, title);
    if (!note.empty()) {
        AppendNote(out, note);
    }
    AppendAxis(out, layout);
    std::int64_t bar = 0;
    for (const std::int64_t row : plan.Rows) {
        AppendBar(out, layout, log.At(RowNumber(row)), bar++);
        if (out.size() >= FlushSize) {
            write(out);
            out.clear();
        }
    }
    out += "</svg>\n";
    write(out);
}

}  // namespace quorvane::analyze
