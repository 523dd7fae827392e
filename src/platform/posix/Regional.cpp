// SPDX-License-Identifier: MIT

#include <iconv.h>
#include <langinfo.h>
#include <locale.h>

#include <string>
#include <string_view>

#include "model/Cp1252.h"
#include "platform/Regional.h"
#include "platform/posix/LangInfo.h"

namespace quorvane::platform {

namespace posix {

namespace {

bool IsLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// One conversion of a strftime format: its flag (0 for none) and its letter.
struct Conversion {
    char Flag = 0;
    char Letter = 0;
};

// Reads the conversion whose "%" is at `i`, moving `i` past it. Flags, widths and the
// E and O modifiers are skipped; of the flags only the padding ones are kept.
Conversion ReadConversion(std::string_view format, std::size_t& i) {
    Conversion conversion;
    ++i;
    while (i < format.size()) {
        const char c = format[i];
        if (c == '-' || c == '_' || c == '0' || c == '^' || c == '#') {
            if (c != '^' && c != '#') {
                conversion.Flag = c;
            }
        } else if (!(c >= '1' && c <= '9') && c != 'E' && c != 'O') {
            break;
        }
        ++i;
    }
    if (i < format.size()) {
        conversion.Letter = format[i++];
    }
    return conversion;
}

bool Unpadded(char flag) {
    return flag == '-' || flag == '_';
}

bool HasDateField(std::string_view pattern) {
    return pattern.find_first_of("dMy") != std::string_view::npos;
}

std::string DatePattern(std::string_view format) {
    std::string pattern;
    // A run of characters the code page cannot hold after a field: it becomes the
    // default separator if another part follows, and is left out at either end.
    bool unholdable = false;
    const auto add = [&pattern, &unholdable](std::string_view part) {
        if (unholdable) {
            pattern += DefaultDateSeparator;
            unholdable = false;
        }
        pattern += part;
    };
    std::size_t i = 0;
    while (i < format.size()) {
        if (format[i] == NotInCodePage) {
            unholdable = HasDateField(pattern);
            ++i;
            continue;
        }
        if (format[i] != '%') {
            if (!IsLetter(format[i])) {
                add(format.substr(i, 1));
            }
            ++i;
            continue;
        }
        const Conversion c = ReadConversion(format, i);
        switch (c.Letter) {
            case 'd':
                add(Unpadded(c.Flag) ? "d" : "dd");
                break;
            case 'e':
                add(c.Flag == '0' ? "dd" : "d");
                break;
            case 'm':
                add(Unpadded(c.Flag) ? "M" : "MM");
                break;
            case 'y':
                add("yy");
                break;
            case 'Y':
                add("yyyy");
                break;
            case 'D':
                add("MM/dd/yy");
                break;
            case 'F':
                add("yyyy-MM-dd");
                break;
            case 'a':
                add("ddd");
                break;
            case 'A':
                add("dddd");
                break;
            case 'b':
            case 'h':
                add("MMM");
                break;
            case 'B':
                add("MMMM");
                break;
            case '%':
                add("%");
                break;
            case 'n':
            case 't':
                add(" ");
                break;
            default:
                break;  // nothing the short date can show
        }
    }
    if (!HasDateField(pattern)) {
        return {};
    }
    return pattern;
}

// Whether %r is written out as the 12-hour format or left as it is.
enum class TwelveHour { Kept, Expanded };

// The time format with %R, %T and, as `twelveHour` says, %r written out; %r stands for
// the 12-hour format.
std::string ExpandTime(std::string_view format, std::string_view amPmFormat,
                       TwelveHour twelveHour) {
    std::string expanded;
    std::size_t i = 0;
    while (i < format.size()) {
        if (format[i] != '%') {
            expanded += format[i++];
            continue;
        }
        const std::size_t start = i;
        const Conversion c = ReadConversion(format, i);
        if (c.Letter == 'R') {
            expanded += "%H:%M";
        } else if (c.Letter == 'T') {
            expanded += "%H:%M:%S";
        } else if (c.Letter == 'r' && twelveHour == TwelveHour::Expanded) {
            expanded +=
                ExpandTime(amPmFormat.empty() ? "%I:%M:%S %p" : amPmFormat, {}, TwelveHour::Kept);
        } else {
            expanded += format.substr(start, i - start);
        }
    }
    return expanded;
}

void ReadTimeFormat(std::string_view format, RegionalSettings& settings) {
    std::size_t i = 0;
    while (i < format.size()) {
        if (format[i] != '%') {
            ++i;
            continue;
        }
        const Conversion c = ReadConversion(format, i);
        bool zero = true;
        switch (c.Letter) {
            case 'H':
            case 'I':
                zero = !Unpadded(c.Flag);
                break;
            case 'k':
            case 'l':
                zero = c.Flag == '0';
                break;
            default:
                continue;
        }
        settings.Clock24 = c.Letter == 'H' || c.Letter == 'k';
        settings.HourLeadingZero = zero;
        // A character the code page cannot hold leaves the default separator.
        if (i < format.size() && format[i] != '%' && format[i] != NotInCodePage) {
            settings.TimeSeparator = format[i];
        }
        return;
    }
}

}  // namespace

RegionalSettings RegionalSettingsFromLangInfo(std::string_view dateFormat,
                                              std::string_view timeFormat,
                                              std::string_view timeFormatAmPm,
                                              std::string_view morning,
                                              std::string_view afternoon) {
    RegionalSettings settings;
    const std::string pattern = DatePattern(dateFormat);
    if (!pattern.empty()) {
        settings.ShortDatePattern = pattern;
    }
    ReadTimeFormat(ExpandTime(timeFormat, timeFormatAmPm, TwelveHour::Expanded), settings);
    if (!morning.empty()) {
        settings.MorningText = std::string(morning);
    }
    if (!afternoon.empty()) {
        settings.AfternoonText = std::string(afternoon);
    }
    return settings;
}

}  // namespace posix

namespace {

// The program's texts are in the Windows ANSI code page; the locale's may be in UTF-8
// or another character set. Each character the code page cannot hold becomes
// NotInCodePage; a text that cannot be converted at all counts as unreadable.
std::string ToAnsi(const char* text, const char* codeset) {
    if (text == nullptr) {
        return {};
    }
    std::string in(text);
    if (IsAscii(in)) {
        return in;
    }
    if (codeset == nullptr) {
        return {};
    }
    const std::string_view set = codeset;
    if (set == "UTF-8" || set == "utf8") {
        return Utf8ToCp1252(in, posix::NotInCodePage);
    }
    const iconv_t converter = ::iconv_open("UTF-8", codeset);
    if (converter == reinterpret_cast<iconv_t>(-1)) {
        return {};
    }
    // UTF-8 takes at most four bytes for any one byte of another character set.
    std::string out(in.size() * 4, '\0');
    char* inPtr = in.data();
    std::size_t inLeft = in.size();
    char* outPtr = out.data();
    std::size_t outLeft = out.size();
    const std::size_t rc = ::iconv(converter, &inPtr, &inLeft, &outPtr, &outLeft);
    ::iconv_close(converter);
    if (rc == static_cast<std::size_t>(-1) || inLeft != 0) {
        return {};
    }
    out.resize(out.size() - outLeft);
    return Utf8ToCp1252(out, posix::NotInCodePage);
}

// A designator is shown as it is: one with a character the code page cannot hold
// counts as unreadable, so that the default applies.
std::string Designator(const char* text, const char* codeset) {
    std::string designator = ToAnsi(text, codeset);
    if (designator.find(posix::NotInCodePage) != std::string::npos) {
        return {};
    }
    return designator;
}

}  // namespace

RegionalSettings ReadRegionalSettings() {
    // A locale object of its own, so the program's global locale is never touched. The
    // character set comes with it, as the names of the time texts are written in it.
    const locale_t locale =
        ::newlocale(LC_TIME_MASK | LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr));
    if (locale == static_cast<locale_t>(nullptr)) {
        return RegionalSettings{};
    }
    const char* codeset = ::nl_langinfo_l(CODESET, locale);
    const std::string dateFormat = ToAnsi(::nl_langinfo_l(D_FMT, locale), codeset);
    const std::string timeFormat = ToAnsi(::nl_langinfo_l(T_FMT, locale), codeset);
    const std::string amPmFormat = ToAnsi(::nl_langinfo_l(T_FMT_AMPM, locale), codeset);
    const std::string morning = Designator(::nl_langinfo_l(AM_STR, locale), codeset);
    const std::string afternoon = Designator(::nl_langinfo_l(PM_STR, locale), codeset);
    ::freelocale(locale);
    return posix::RegionalSettingsFromLangInfo(dateFormat, timeFormat, amPmFormat, morning,
                                               afternoon);
}

}  // namespace quorvane::platform
