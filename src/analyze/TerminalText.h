// SPDX-License-Identifier: MIT

#pragma once

#include <string>
#include <string_view>

namespace quorvane::analyze {

// Code page 1252 text as UTF-8 for one line of display: every control character (C0,
// DEL, C1) becomes U+FFFD, so nothing can move the cursor, end the line or be taken as
// markup. The same rule as the viewer's list.
std::string DisplayUtf8(std::string_view cp1252);

// UTF-8 text from outside (a path given on the command line) made safe the same way:
// controls and bytes that are not UTF-8 become U+FFFD.
std::string SafeUtf8(std::string_view utf8);

// Turns the program's texts into the terminal's character set.
class TerminalText {
  public:
    // `codeset` as nl_langinfo(CODESET) names it; empty or "UTF-8" writes UTF-8.
    explicit TerminalText(const std::string& codeset);
    ~TerminalText();
    TerminalText(const TerminalText&) = delete;
    TerminalText& operator=(const TerminalText&) = delete;

    // The character set of the current LC_CTYPE locale.
    static std::string LocaleCodeset();

    // True when `cp1252` is printable ASCII, which every character set a terminal uses
    // holds as the same bytes: FromLog gives such a text back unchanged.
    static bool ShowsAsIs(std::string_view cp1252);

    // Code page 1252 text for display (see DisplayUtf8).
    std::string FromLog(std::string_view cp1252) const { return FromUtf8(DisplayUtf8(cp1252)); }
    // The same, appended to `out`.
    void AppendFromLog(std::string& out, std::string_view cp1252) const;
    // UTF-8 text; a character the terminal's set lacks becomes its nearest form or "?".
    std::string FromUtf8(std::string_view utf8) const;

    // True when the output is UTF-8 (the terminal's set, or no converter to its set could
    // be had): then no converter is used, and several threads may convert at once.
    // Otherwise one converter serves every call, and only one thread at a time may.
    bool IsUtf8() const { return converter_ == nullptr; }

  private:
    void* converter_ = nullptr;  // an iconv_t, null when the output is UTF-8 already
};

}  // namespace quorvane::analyze
