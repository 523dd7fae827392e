// SPDX-License-Identifier: MIT

#pragma once

#include <QString>

#include <optional>
#include <string>
#include <string_view>

namespace quorvane::ui {

// The program keeps every text as bytes of the Windows ANSI code page (1252); these turn
// them into Qt strings for display and turn the paths the file dialogs return back.

// One byte of code page 1252 as a Unicode character. The five bytes the code page leaves
// undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the C1 controls of the same value.
char16_t Cp1252ToUnicode(unsigned char byte);

// A text for one line of display: every control character (C0, DEL, C1) is shown as
// U+FFFD so that nothing can break the line or be taken as markup.
QString DisplayText(std::string_view bytes);

// The text of a message box: every "|" and every carriage return starts a new line (a
// CR LF pair counts as one), and other control characters are shown as U+FFFD.
QString NoticeText(std::string_view bytes);

// A Qt string as code page 1252 bytes; nothing when a character has no byte there.
std::optional<std::string> ToCp1252(const QString& text);

}  // namespace quorvane::ui
