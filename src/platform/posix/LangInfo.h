// SPDX-License-Identifier: MIT

#pragma once

#include <string_view>

#include "model/RegionalSettings.h"

namespace quorvane::platform::posix {

// Stands in the formats for a character of the locale that code page 1252 cannot hold;
// a NUL cannot occur in the locale's own texts.
inline constexpr char NotInCodePage = '\0';
inline constexpr char DefaultDateSeparator = '/';

// Maps a locale's time conventions onto the regional settings: `dateFormat` and
// `timeFormat` are strftime formats (the locale's D_FMT and T_FMT), `timeFormatAmPm`
// the 12-hour format that "%r" stands for (T_FMT_AMPM), `morning` and `afternoon` its
// AM and PM texts. Every part that is empty or cannot be read keeps its default.
//
// Date: %d gives dd, %e d, %m MM, %y yy, %Y yyyy, %D MM/dd/yy, %F yyyy-MM-dd; names of
// days (%a, %A) and months (%b, %h, %B) give ddd, dddd, MMM and MMMM; other characters
// are kept as separators, except letters, which would read as pattern letters. A run of
// characters the code page cannot hold ("%Y年%m月%d日") becomes the default separator
// "/" between two parts of the pattern and is left out at either end, so the order of
// the fields stays.
// Time: the first hour decides the clock (%H, %k 24-hour; %I, %l 12-hour) and the
// leading zero (%H, %I yes; %k, %l no); the separator is the character after the hour,
// ":" when the code page cannot hold it ("%H時%M分%S秒").
RegionalSettings RegionalSettingsFromLangInfo(std::string_view dateFormat,
                                              std::string_view timeFormat,
                                              std::string_view timeFormatAmPm,
                                              std::string_view morning, std::string_view afternoon);

}  // namespace quorvane::platform::posix
