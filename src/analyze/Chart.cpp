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
constexpr int Top = 86;  // title, legend and axis labels above the first bar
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
    const auto tenths = static_cast<std::int64_t>(value * 10.0 + (value < 0 ? -0.5 : 0.5));
    const std::int64_t magnitude = tenths < 0 ? -tenths : tenths;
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

const char* ClassOf(const EntryView& entry) {
    if (PassesFailureTest(entry)) {
        return "f";
    }
    return PassesDelayTest(entry) ? "s" : "b";
}

// Where the chart puts things: the time scale and the size of the whole picture.
struct ChartLayout {
    std::int64_t Origin = 0;  // the time of the first entry, at the axis's start
    double Seconds = 0.0;     // the axis's extent: the latest end of a bar, at least 1 s
    double Scale = 0.0;       // pixels per second
    std::int64_t Width = 0;
    std::int64_t Height = 0;

    // The seconds from the origin to the entry's start.
    double OffsetOf(const EntryView& entry) const {
        return static_cast<double>(HundredthsBetween(Origin, entry.Time)) / 100.0;
    }
};

// A step's bar's length in seconds: its duration, none when that is negative.
double BarSeconds(const EntryView& entry) {
    return std::max(0.0, entry.Duration.TenThousandths() / 10000.0);
}

// The layout of the chart of `log`'s steps: one row each, wide enough for the latest
// end of a bar and the longest text after it.
ChartLayout LayOutChart(const LogEntryList& log) {
    ChartLayout layout;
    const Span span = SpanOf(log);
    layout.Origin = span.First.has_value() ? span.First->Time : 0;
    std::int64_t bars = 0;
    double lastEnd = 0.0;
    std::size_t longestText = 0;
    ForEachEntry(log, [&](std::int64_t, const EntryView& entry) {
        if (!IsStep(entry)) {
            return;
        }
        ++bars;
        lastEnd = std::max(lastEnd, layout.OffsetOf(entry) + BarSeconds(entry));
        longestText = std::max(longestText, TrimmedEvent(entry).size());
    });
    layout.Seconds = std::max(1.0, lastEnd);
    layout.Scale = std::min(MostPixelsPerSecond, AxisWidth / layout.Seconds);
    const double axisWidth = layout.Seconds * layout.Scale;
    layout.Width = std::max<std::int64_t>(MinimumWidth,
                                          Margin + static_cast<std::int64_t>(axisWidth) + TextGap +
                                              static_cast<std::int64_t>(longestText) * CharWidth +
                                              std::int64_t{2} * Margin);
    layout.Height = Top + bars * RowHeight + std::int64_t{2} * Margin;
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

// The time axis: a mark and a grid line every step.
void AppendAxis(std::string& out, const ChartLayout& layout) {
    const double step = AxisStep(layout.Seconds);
    for (int mark = 0; mark * step <= layout.Seconds + 1e-9; ++mark) {
        const double x = Margin + mark * step * layout.Scale;
        out += "<line class=\"grid\"";
        NumberAttribute(out, "x1", x);
        IntegerAttribute(out, "y1", Top - 8);
        NumberAttribute(out, "x2", x);
        IntegerAttribute(out, "y2", layout.Height - Margin);
        out += "/><text class=\"axis\"";
        NumberAttribute(out, "x", x);
        IntegerAttribute(out, "y", Top - 12);
        out += '>';
        AppendNumber(out, mark * step);
        out += " s</text>\n";
    }
}

// The bar of a step in row `row`, with its event text after it.
void AppendBar(std::string& out, const ChartLayout& layout, const EntryView& entry,
               std::int64_t row) {
    const double x = Margin + layout.OffsetOf(entry) * layout.Scale;
    const double barWidth = std::max(1.0, BarSeconds(entry) * layout.Scale);
    const std::int64_t y = Top + row * RowHeight;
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

void WriteChart(const LogEntryList& log, std::string_view title,
                const std::function<void(std::string_view)>& write) {
    const ChartLayout layout = LayOutChart(log);
    std::string out;
    out.reserve(FlushSize + 4096);
    AppendHeader(out, layout);
    AppendTitleAndLegend(out, title);
    AppendAxis(out, layout);
    std::int64_t row = 0;
    ForEachEntry(log, [&](std::int64_t, const EntryView& entry) {
        if (!IsStep(entry)) {
            return;
        }
        AppendBar(out, layout, entry, row++);
        if (out.size() >= FlushSize) {
            write(out);
            out.clear();
        }
    });
    out += "</svg>\n";
    write(out);
}

}  // namespace quorvane::analyze
