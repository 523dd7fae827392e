// SPDX-License-Identifier: MIT

#pragma once

// Plain, obviously correct versions of the views' rules and of the value formats, for
// the fuzz targets to compare the real code with. They trade all speed for clarity:
// strings, std::string_view::find, std::stable_sort and snprintf.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "model/DayNumber.h"
#include "model/Duration.h"
#include "model/LogEntry.h"
#include "model/RegionalSettings.h"
#include "model/TimeValue.h"

namespace quorvane::fuzz::reference {

// Only the 26 ASCII letters fold. A byte such as 0xE9 keeps its value, and no locale takes part.
inline std::string Upper(std::string_view text) {
    std::string upper(text);
    for (char& c : upper) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return upper;
}

// An empty needle matches nothing, although find would report it at position 0.
inline bool Contains(std::string_view haystack, std::string_view needle, bool matchCase) {
    if (needle.empty()) {
        return false;
    }
    if (matchCase) {
        return haystack.find(needle) != std::string_view::npos;
    }
    return Upper(haystack).find(Upper(needle)) != std::string::npos;
}

// The limit itself passes: 2500 ten-thousandths (0.25 s) is shown, 2499 is not, and neither is a
// negative duration such as -2500.
inline bool PassesDelay(const LogEntry& entry) {
    return entry.Duration.TenThousandths() >= 2500;
}

inline bool PassesFailure(const LogEntry& entry) {
    return Contains(entry.Event.View(), "FAIL", false);
}

// With neither box set every entry is shown. With both set an entry needs to pass just one test,
// and one that passes both is still added once. The log's order is kept.
inline std::vector<LogEntry> Filter(const std::vector<LogEntry>& log, bool delays, bool failures) {
    std::vector<LogEntry> shown;
    for (const LogEntry& entry : log) {
        if ((!delays && !failures) || (delays && PassesDelay(entry)) ||
            (failures && PassesFailure(entry))) {
            shown.push_back(entry);
        }
    }
    return shown;
}

// A stable sort of `entries` by a column's keys; any column but 1 to 3 sorts nothing.
inline void Sort(std::vector<LogEntry>& entries, int column, bool descending) {
    if (column < 1 || column > 3) {
        return;
    }
    // -1, 0 or 1 for a before, equal to or after b in ascending order.
    const auto compare = [column](const LogEntry& a, const LogEntry& b) {
        const auto sign = [](auto x, auto y) { return x < y ? -1 : (y < x ? 1 : 0); };
        int first = 0;
        if (column == 2) {
            first = sign(a.Duration.TenThousandths(), b.Duration.TenThousandths());
        } else if (column == 3) {
            // std::string_view compares as unsigned character codes.
            const int c = a.Event.View().compare(b.Event.View());
            first = c < 0 ? -1 : (c > 0 ? 1 : 0);
        }
        // Equal durations or texts are ordered by Time. Column 1 leaves `first` at 0, so Time is
        // its only key.
        return first != 0 ? first : sign(a.Time, b.Time);
    };
    std::stable_sort(entries.begin(), entries.end(), [&](const LogEntry& a, const LogEntry& b) {
        const int c = compare(a, b);
        // Descending flips the comparison, the tie on Time included, instead of reversing an
        // ascending result. Entries equal in both keys therefore keep their earlier order in
        // either direction.
        return descending ? c > 0 : c < 0;
    });
}

struct FindResult {
    std::int64_t Row = 0;  // the row found, 0 for none
    // Where a later search goes on from: the row found, or 0 after a failure. From 0, a search
    // down starts at row 1 and a search up at the last row.
    std::int64_t SearchRow = 0;
};

// Where a search from `searchRow` ends, walking row by row as a person would.
inline FindResult FindNext(const std::vector<LogEntry>& shown, std::int64_t searchRow,
                           std::string_view needle, bool down, bool matchCase) {
    const auto count = static_cast<std::int64_t>(shown.size());
    // Without this return, a search up would set `row` to a count of 0 and index in front of the
    // first entry.
    if (count == 0) {
        return {0, 0};
    }
    std::int64_t row = searchRow;
    for (;;) {
        if (down) {
            if (++row > count) {
                return {0, 0};
            }
        } else {
            // The test for 0 must come before the wrap below. From row 1 the step gives 0 and the
            // search ends; from 0 it gives -1, which becomes the last row. With 5 rows, a start at
            // 9 steps to 8 and is brought back to 5.
            if (--row == 0) {
                return {0, 0};
            }
            if (row < 0 || row > count) {
                row = count;
            }
        }
        const std::size_t index = static_cast<std::size_t>(row - 1);
        if (Contains(shown[index].Event.View(), needle, matchCase)) {
            return {row, row};
        }
    }
}

inline std::string TrimRight(std::string text) {
    // For a text of spaces alone, or an empty one, npos + 1 wraps to 0 and the whole text is
    // erased.
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

// Hours, minutes and seconds of a value in TimeValue form; 0:00:00 out of 1..PerDay.
struct Hms {
    long long Hours = 0;
    long long Minutes = 0;
    long long Seconds = 0;
};
inline Hms Split(std::int64_t value) {
    if (value < 1 || value > TimeValue::PerDay) {
        return {};
    }
    // A value is one more than the hundredths since midnight, so 1 is 0:00:00. For example, 366101
    // gives 366100 hundredths and so 1:01:01; leftover hundredths are dropped, not rounded.
    const long long hundredths = value - 1;
    return {hundredths / 360000, hundredths / 6000 % 60, hundredths / 100 % 60};
}

inline std::string TimeOfDay(std::int64_t value, bool spacesIfZero) {
    const Hms t = Split(value);
    // The digits decide, not the value: 1 to 100 all show as 0:00:00 and turn into spaces, as do
    // values outside the day.
    if (spacesIfZero && t.Hours == 0 && t.Minutes == 0 && t.Seconds == 0) {
        return std::string(8, ' ');
    }
    char text[32];
    std::snprintf(text, sizeof text, "%2lld:%02lld:%02lld", t.Hours, t.Minutes, t.Seconds);
    return text;
}

inline std::string DurationText(Duration value, int decimals, bool spacesIfZero) {
    if (spacesIfZero && value.IsZero()) {
        return std::string(7, ' ');
    }
    // Any number of decimals other than 2, negative ones included, means three.
    const bool three = decimals != 2;
    long long magnitude = value.TenThousandths();
    magnitude = magnitude < 0 ? -magnitude : magnitude;
    const long long unit = three ? 10 : 100;  // ten-thousandths per last decimal
    // Rounds half up on the first dropped digit, with the sign already gone. 12345 becomes 1235
    // (1.235) with three decimals, but 123 (1.23) with two, as the remainder 45 gives the digit 4.
    const long long rounded = magnitude / unit + (magnitude % unit * 10 / unit >= 5 ? 1 : 0);
    char text[32];
    if (three) {
        std::snprintf(text, sizeof text, "%3lld.%03lld", rounded / 1000, rounded % 1000);
    } else {
        std::snprintf(text, sizeof text, "%4lld.%02lld", rounded / 100, rounded % 100);
    }
    std::string shown(text);
    // Checked after rounding, since rounding can add a digit: 9999995 with three decimals becomes
    // 1000.000, eight characters, and shows as ###.###.
    if (shown.size() > 7) {
        return three ? "###.###" : "####.##";
    }
    return shown;
}

inline std::string ExportLine(const LogEntry& entry) {
    // An entry with Time 0 is written as its text alone, without the time and duration columns.
    if (entry.Time == 0) {
        return TrimRight(std::string(entry.Event.View()));
    }
    return TrimRight(TimeOfDay(entry.Time, false) + " " + DurationText(entry.Duration, 2, false) +
                     " " + std::string(entry.Event.View()));
}

// The pattern's first character alone sets the order: d for day first, y for year first, anything
// else for month first. "M/d/yy" gives " 3/ 5/24" and "yyyy-MM-dd" gives "2024-03-05".
inline std::string ShortDate(DayNumber day, const RegionalSettings& settings) {
    const std::string& p = settings.ShortDatePattern;
    // Looks only at the first place the letter occurs; a longer run there also counts, a later one
    // does not.
    const auto run = [&p](char letter, std::size_t length) {
        const std::size_t at = p.find(letter);
        return at != std::string::npos && p.compare(at, length, std::string(length, letter)) == 0;
    };
    const std::size_t lastMonth = p.rfind('M');
    // The character after the last M serves as both separators; "/" stands in when there is no M
    // or the pattern ends with it.
    const char separator =
        lastMonth != std::string::npos && lastMonth + 1 < p.size() ? p[lastMonth + 1] : '/';
    const bool fourDigits = run('y', 3);
    std::string d(2, ' ');
    std::string m(2, ' ');
    std::string y(fourDigits ? 4 : 2, ' ');
    // A day outside this range keeps its blank parts, but the separators are still written.
    if (day.Value() >= 4 && day.Value() <= 109211) {
        const CalendarDate date = day.ToDate();
        char text[16];
        std::snprintf(text, sizeof text, run('d', 2) ? "%02d" : "%2d", date.Day);
        d = text;
        std::snprintf(text, sizeof text, run('M', 2) ? "%02d" : "%2d", date.Month);
        m = text;
        std::snprintf(text, sizeof text, fourDigits ? "%04d" : "%02d",
                      fourDigits ? date.Year : date.Year % 100);
        y = text;
    }
    const std::string s(1, separator);
    if (!p.empty() && p[0] == 'd') {
        return d + s + m + s + y;
    }
    if (!p.empty() && p[0] == 'y') {
        return y + s + m + s + d;
    }
    return m + s + d + s + y;
}

inline std::string ShortTime(TimeValue time, const RegionalSettings& settings) {
    const Hms t = Split(time.Value());
    long long hours = t.Hours;
    if (!settings.Clock24) {
        // Hours 0 and 12 both show as 12, and 13 shows as 1.
        hours = hours % 12 == 0 ? 12 : hours % 12;
    }
    char text[16];
    std::snprintf(text, sizeof text, settings.HourLeadingZero ? "%02lld" : "%2lld", hours);
    std::string shown = text;
    shown += settings.TimeSeparator;
    std::snprintf(text, sizeof text, "%02lld", t.Minutes);
    shown += text;
    if (!settings.Clock24) {
        // Chosen by the hour of the day, not by the folded `hours`, which no longer tells morning
        // from afternoon.
        std::string designator = t.Hours < 12 ? settings.MorningText : settings.AfternoonText;
        // Cuts or pads the text to exactly two characters, so an empty designator still takes up
        // its place.
        designator.resize(2, ' ');
        shown += " " + designator;
    }
    return shown;
}

}  // namespace quorvane::fuzz::reference
