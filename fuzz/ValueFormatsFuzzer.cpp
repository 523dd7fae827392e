// SPDX-License-Identifier: MIT

// The four value forms with any value and any regional settings, checked against
// snprintf-built versions of the same rules. The buffer forms are written into
// buffers of exactly their width, so the sanitizer sees any byte written beyond.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "ByteReader.h"
#include "FuzzTarget.h"
#include "Reference.h"
#include "Require.h"
#include "model/ShortDateTime.h"
#include "views/ValueFormats.h"

// Draws the settings first, then one value at a time, and compares each form with its reference as
// soon as its value is read. The order and width of the reads give an input its meaning, so
// changing them makes saved inputs test other values.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace quorvane;
    using namespace quorvane::fuzz;
    ByteReader in(data, size);

    RegionalSettings settings;
    settings.ShortDatePattern = in.Text(24);
    settings.TimeSeparator = static_cast<char>(in.Byte());
    settings.Clock24 = in.Bool();
    settings.HourLeadingZero = in.Bool();
    settings.MorningText = in.Text(4);
    settings.AfternoonText = in.Text(4);

    // The second choice gives 3 to 65538, starting one below the first day that has a date; the
    // first also reaches negative days and those beyond 109211.
    const DayNumber day(in.Bool() ? in.Integer<std::int32_t>() : 3 + in.Integer<std::uint16_t>());
    Require(FormatShortDate(day, settings) == reference::ShortDate(day, settings),
            "the short date");
    // The remainder runs from 0 to PerDay + 1, one step past each end of the valid range. Reading
    // it unsigned keeps it from being negative.
    const TimeValue time(in.Bool() ? in.Integer<std::int32_t>()
                                   : static_cast<std::int32_t>(in.Integer<std::uint32_t>() %
                                                               (TimeValue::PerDay + 2)));
    Require(FormatShortTime(time, settings) == reference::ShortTime(time, settings),
            "the short time");

    const auto entryTime = in.Integer<std::int64_t>();
    const bool spaces = in.Bool();
    const Zero zero = spaces ? Zero::AsSpaces : Zero::AsDigits;
    Require(FormatTimeOfDay(entryTime, zero) == reference::TimeOfDay(entryTime, spaces),
            "the time of day");
    // There is no room for a terminating zero, so the text is compared through a string built with
    // an explicit length.
    const auto timeOut = std::make_unique<char[]>(TimeOfDayWidth);
    WriteTimeOfDay(entryTime, zero, timeOut.get());
    Require(std::string(timeOut.get(), TimeOfDayWidth) == reference::TimeOfDay(entryTime, spaces),
            "the time of day written in place");

    const Duration duration = Duration::FromTenThousandths(in.Integer<std::int64_t>());
    // Any value from -128 to 127 can come up; only 2 selects the two-decimal form.
    const int decimals = in.Integer<std::int8_t>();
    Require(FormatDuration(duration, decimals, zero) ==
                reference::DurationText(duration, decimals, spaces),
            "the duration");
    // Uses the same value, decimals and zero rule as the call above, so both forms must agree with
    // one expected text.
    const auto durationOut = std::make_unique<char[]>(DurationWidth);
    WriteDuration(duration, decimals, zero, durationOut.get());
    Require(std::string(durationOut.get(), DurationWidth) ==
                reference::DurationText(duration, decimals, spaces),
            "the duration written in place");
    return 0;
}
