// SPDX-License-Identifier: MIT

#include "model/ShortDateTime.h"

#include <string_view>

#include "model/TwoDigits.h"

namespace quorvane {

namespace {

// Turns a day number or a time of day into short display text under the user's regional settings.
// A date takes two steps: the pattern is reduced to an order, one separator and three flags, then
// day, month and year are built as separate pieces and joined in that order. A time skips the
// pattern and reads the settings' own fields. Nothing is kept between calls, so the pattern is
// read again for each date.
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

// Only the first letter decides the order, and anything but d or y, an empty pattern included,
// keeps month first. For example, "d.M.yyyy" gives day first, separator '.', no zero padding and a
// four-digit year.
DateForm ReadDatePattern(std::string_view pattern) {
    DateForm form;
    if (!pattern.empty() && pattern[0] == 'd') {
        form.Order = DateOrder::DayMonthYear;
    } else if (!pattern.empty() && pattern[0] == 'y') {
        form.Order = DateOrder::YearMonthDay;
    }
    // The character after the last M serves as both separators; a pattern that ends in M keeps the
    // default '/'.
    const std::size_t lastMonth = pattern.rfind('M');
    if (lastMonth != std::string_view::npos && lastMonth + 1 < pattern.size()) {
        form.Separator = pattern[lastMonth + 1];
    }
    // Looks only at the letter's first occurrence, and a longer run passes too: "yyyy" satisfies
    // three.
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
    // An out-of-range day is never converted; the placeholder's digits are blanked below.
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
        // Padded with zero whatever the pattern says: 2005 gives "05".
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
    const ClockTime t = time.ToClock();
    // Only this copy moves to the 12-hour clock (0 becomes 12, 13 becomes 1); t.Hours must stay as
    // it is, because it picks the designator below.
    int hours = t.Hours;
    if (!settings.Clock24) {
        if (hours == 0 || hours == 12) {
            hours = 12;
        } else if (hours > 12) {
            hours -= 12;
        }
    }
    // Hours fill positions 0 and 1, the separator 2, the minutes 3 and 4.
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
