#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <QChar>
#include <QString>

namespace quorvane::ui {

// The search text is compared with the log's bytes in the Windows ANSI code page
// (cp1252), so what the user types is turned into those bytes. A character the code page
// cannot hold could match nothing in a log; rather than turning it into one that can
// ("?"), the entry refuses it.

// The cp1252 byte of `c`, or nothing when the code page has no such character.
std::optional<char> AnsiByte(QChar c);

// The whole text as cp1252 bytes, or nothing when one character has no byte.
std::optional<std::string> ToAnsi(const QString& text);

// cp1252 bytes as a text for display. The five bytes the code page leaves undefined
// become the control characters of the same number, as on Windows.
QString FromAnsi(std::string_view bytes);

}  // namespace quorvane::ui
