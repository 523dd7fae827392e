#include "views/ValueFormats.h"

#include <cstring>
#include <string_view>

namespace quorvane {

namespace {

// Two decimal digits of a value from 0 to 99, the tens digit replaced by `lead` when
// the value is below 10 and `lead` is not '0'.
void WriteTwoDigits(int value, char lead, char* out) {
    out[0] = value >= 10 ? static_cast<char>('0' + value / 10) : lead;
    out[1] = static_cast<char>('0' + value % 10);
}

struct HoursMinutesSeconds {
    int Hours = 0;
    int Minutes = 0;
    int Seconds = 0;
};

// The clock time of a value in TimeValue form; out of 1..PerDay it is 0:00:00. The
// hundredths are dropped, never rounded.
HoursMinutesSeconds SplitTimeValue(std::int64_t value) {
    if (value <= 0 || value > TimeValue::PerDay) {
        return {};
    }
    const std::int64_t x = value - 1;
    return {static_cast<int>(x / 360'000), static_cast<int>((x / 6'000) % 60),
            static_cast<int>((x / 100) % 60)};
}

}  // namespace

void WriteTimeOfDay(std::int64_t value, bool spacesIfZero, char* out) {
    const HoursMinutesSeconds t = SplitTimeValue(value);
    if (spacesIfZero && t.Hours == 0 && t.Minutes == 0 && t.Seconds == 0) {
        std::memset(out, ' ', TimeOfDayWidth);
        return;
    }
    // Always a 24-hour clock with ":" and a space before a single-digit hour, whatever
    // the regional settings say: the list and the export have a fixed layout.
    WriteTwoDigits(t.Hours, ' ', out);
    out[2] = ':';
    WriteTwoDigits(t.Minutes, '0', out + 3);
    out[5] = ':';
    WriteTwoDigits(t.Seconds, '0', out + 6);
}

std::string FormatTimeOfDay(std::int64_t value, bool spacesIfZero) {
    std::string text(TimeOfDayWidth, ' ');
    WriteTimeOfDay(value, spacesIfZero, text.data());
    return text;
}

void WriteDuration(Duration value, int decimals, bool spacesIfZero, char* out) {
    if (spacesIfZero && value.IsZero()) {
        std::memset(out, ' ', DurationWidth);
        return;
    }
    decimals = decimals == 2 ? 2 : 3;
    const int integerPositions = 6 - decimals;
    // No sign is ever shown; the magnitude is rounded half up on the first dropped digit
    // (one dropped digit for 3 decimals, two for 2, of which only the first decides).
    const std::int64_t raw = value.TenThousandths();
    const std::int64_t magnitude = raw < 0 ? -raw : raw;
    const std::int64_t divisor = decimals == 3 ? 10 : 100;
    const std::int64_t unitsPerSecond = decimals == 3 ? 1000 : 100;
    const std::int64_t rounded = (magnitude + divisor / 2) / divisor;
    std::int64_t whole = rounded / unitsPerSecond;
    std::int64_t fraction = rounded % unitsPerSecond;

    out[integerPositions] = '.';
    const std::int64_t wholeLimit = decimals == 3 ? 1000 : 10000;
    if (whole >= wholeLimit) {
        std::memset(out, '#', static_cast<std::size_t>(integerPositions));
        std::memset(out + integerPositions + 1, '#', static_cast<std::size_t>(decimals));
        return;
    }
    for (int i = integerPositions + decimals; i > integerPositions; --i) {
        out[i] = static_cast<char>('0' + fraction % 10);
        fraction /= 10;
    }
    // The units position always shows its digit; higher positions a space for a leading
    // zero.
    for (int i = integerPositions - 1; i >= 0; --i) {
        if (i == integerPositions - 1 || whole != 0) {
            out[i] = static_cast<char>('0' + whole % 10);
            whole /= 10;
        } else {
            out[i] = ' ';
        }
    }
}

std::string FormatDuration(Duration value, int decimals, bool spacesIfZero) {
    std::string text(DurationWidth, ' ');
    WriteDuration(value, decimals, spacesIfZero, text.data());
    return text;
}

namespace {

enum class DateOrder { MonthDayYear, DayMonthYear, YearMonthDay };

// The four choices a short date pattern is reduced to; everything else in the pattern
// (names of days and months, quoted text, other separators) is ignored.
struct DateForm {
    DateOrder Order = DateOrder::MonthDayYear;
    char Separator = '/';
    bool DayZero = false;
    bool MonthZero = false;
    bool FourDigitYear = false;
};

DateForm ReadDatePattern(std::string_view pattern) {
    DateForm form;
    if (!pattern.empty() && pattern[0] == 'd') {
        form.Order = DateOrder::DayMonthYear;
    } else if (!pattern.empty() && pattern[0] == 'y') {
        form.Order = DateOrder::YearMonthDay;
    }
    const std::size_t lastMonth = pattern.rfind('M');
    if (lastMonth != std::string_view::npos && lastMonth + 1 < pattern.size()) {
        form.Separator = pattern[lastMonth + 1];
    }
    const auto letterRepeats = [pattern](char letter, std::size_t times) {
        const std::size_t first = pattern.find(letter);
        if (first == std::string_view::npos) {
            return false;
        }
        for (std::size_t i = 1; i < times; ++i) {
            if (first + i >= pattern.size() || pattern[first + i] != letter) {
                return false;
            }
        }
        return true;
    };
    form.DayZero = letterRepeats('d', 2);
    form.MonthZero = letterRepeats('M', 2);
    form.FourDigitYear = letterRepeats('y', 3);
    return form;
}

}  // namespace

std::string FormatShortDate(DayNumber day, const RegionalSettings& settings) {
    const DateForm form = ReadDatePattern(settings.ShortDatePattern);
    const bool valid = day.IsInValidRange();
    const CalendarDate date = valid ? day.ToDate() : CalendarDate{};

    char dayText[2];
    char monthText[2];
    WriteTwoDigits(date.Day, form.DayZero ? '0' : ' ', dayText);
    WriteTwoDigits(date.Month, form.MonthZero ? '0' : ' ', monthText);
    std::string year;
    if (form.FourDigitYear) {
        year = std::to_string(date.Year);
    } else {
        year.resize(2);
        WriteTwoDigits(date.Year % 100, '0', year.data());
    }
    std::string dayPart(dayText, 2);
    std::string monthPart(monthText, 2);
    if (!valid) {
        // Out of range every digit position is blank; the separators stay.
        dayPart = "  ";
        monthPart = "  ";
        year.assign(form.FourDigitYear ? 4 : 2, ' ');
    }

    const std::string separator(1, form.Separator);
    switch (form.Order) {
        case DateOrder::DayMonthYear:
            return dayPart + separator + monthPart + separator + year;
        case DateOrder::YearMonthDay:
            return year + separator + monthPart + separator + dayPart;
        case DateOrder::MonthDayYear:
            break;
    }
    return monthPart + separator + dayPart + separator + year;
}

std::string FormatShortTime(TimeValue time, const RegionalSettings& settings) {
    const HoursMinutesSeconds t = SplitTimeValue(time.Value());
    int hours = t.Hours;
    if (!settings.Clock24) {
        if (hours == 0 || hours == 12) {
            hours = 12;
        } else if (hours > 12) {
            hours -= 12;
        }
    }
    std::string text(5, ' ');
    WriteTwoDigits(hours, settings.HourLeadingZero ? '0' : ' ', text.data());
    text[2] = settings.TimeSeparator;
    WriteTwoDigits(t.Minutes, '0', text.data() + 3);
    if (!settings.Clock24) {
        // Only the first two characters of a designator show; a shorter one is padded
        // with spaces, so the text keeps its width.
        const std::string& designator =
            t.Hours < 12 ? settings.MorningText : settings.AfternoonText;
        std::string shown = designator.substr(0, 2);
        shown.resize(2, ' ');
        text += ' ';
        text += shown;
    }
    return text;
}

}  // namespace quorvane
