// SPDX-License-Identifier: MIT

#include "views/ValueFormats.h"

#include <cstring>
#include <string_view>

#include "model/TwoDigits.h"

namespace quorvane {

void WriteTimeOfDay(std::int64_t value, Zero zero, char* out) {
    // The hundredths are dropped, never rounded.
    const ClockTime t = TimeValue::Split(value);
    if (zero == Zero::AsSpaces && t.Hours == 0 && t.Minutes == 0 && t.Seconds == 0) {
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

std::string FormatTimeOfDay(std::int64_t value, Zero zero) {
    std::string text(TimeOfDayWidth, ' ');
    WriteTimeOfDay(value, zero, text.data());
    return text;
}

void WriteDuration(Duration value, int decimals, Zero zero, char* out) {
    if (zero == Zero::AsSpaces && value.IsZero()) {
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

std::string FormatDuration(Duration value, int decimals, Zero zero) {
    std::string text(DurationWidth, ' ');
    WriteDuration(value, decimals, zero, text.data());
    return text;
}

}  // namespace quorvane
