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

}  // namespace

void WriteChart(const RecordList<LogEntry>& log, std::string_view title,
                const std::function<void(std::string_view)>& write) {
    const Span span = SpanOf(log);
    const std::int64_t origin = span.First.has_value() ? span.First->Time : 0;
    const auto offsetOf = [origin](const EntryView& entry) {
        return static_cast<double>(HundredthsBetween(origin, entry.Time)) / 100.0;
    };

    // The extent: the latest end of a bar, the longest text and the number of bars.
    std::int64_t bars = 0;
    double lastEnd = 0.0;
    std::size_t longestText = 0;
    WalkEntries(log, [&](std::int64_t, const EntryView& entry) {
        if (!IsStep(entry)) {
            return;
        }
        ++bars;
        const double duration = std::max(0.0, entry.Duration.TenThousandths() / 10000.0);
        lastEnd = std::max(lastEnd, offsetOf(entry) + duration);
        longestText = std::max(longestText, TrimmedEvent(entry).size());
    });
    const double seconds = std::max(1.0, lastEnd);
    const double scale = std::min(MostPixelsPerSecond, AxisWidth / seconds);
    const double axisWidth = seconds * scale;
    const std::int64_t width = std::max<std::int64_t>(
        MinimumWidth, Margin + static_cast<std::int64_t>(axisWidth) + TextGap +
                          static_cast<std::int64_t>(longestText) * CharWidth +
                          std::int64_t{2} * Margin);
    const std::int64_t height = Top + bars * RowHeight + std::int64_t{2} * Margin;

    std::string out;
    out.reserve(FlushSize + 4096);
    out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    out += "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\"";
    IntegerAttribute(out, "width", width);
    IntegerAttribute(out, "height", height);
    out += " viewBox=\"0 0 ";
    AppendInteger(out, width);
    out += ' ';
    AppendInteger(out, height);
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

    out += "<text class=\"title\" x=\"10\" y=\"20\">";
    AppendEscaped(out, title);
    out += "</text>\n";
    // The legend.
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
    // The time axis: a mark and a grid line every step.
    const double step = AxisStep(seconds);
    for (int mark = 0; mark * step <= seconds + 1e-9; ++mark) {
        const double x = Margin + mark * step * scale;
        out += "<line class=\"grid\"";
        NumberAttribute(out, "x1", x);
        IntegerAttribute(out, "y1", Top - 8);
        NumberAttribute(out, "x2", x);
        IntegerAttribute(out, "y2", height - Margin);
        out += "/><text class=\"axis\"";
        NumberAttribute(out, "x", x);
        IntegerAttribute(out, "y", Top - 12);
        out += '>';
        AppendNumber(out, mark * step);
        out += " s</text>\n";
    }

    std::int64_t row = 0;
    WalkEntries(log, [&](std::int64_t, const EntryView& entry) {
        if (!IsStep(entry)) {
            return;
        }
        const double start = offsetOf(entry);
        const double duration = std::max(0.0, entry.Duration.TenThousandths() / 10000.0);
        const double x = Margin + start * scale;
        const double barWidth = std::max(1.0, duration * scale);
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
        ++row;
        if (out.size() >= FlushSize) {
            write(out);
            out.clear();
        }
    });
    out += "</svg>\n";
    write(out);
}

}  // namespace quorvane::analyze
