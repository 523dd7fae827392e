// SPDX-License-Identifier: MIT

#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quorvane::win32 {

// The program keeps every text as bytes of the Windows ANSI code page (1252); the window
// shows them through the system's UTF-16 calls. These are the only conversions.

// A text for one line of display: every control character (C0, DEL, C1) is shown as
// U+FFFD so that nothing can break the line.
std::wstring DisplayText(std::string_view bytes);

// The text of a message box: every "|" and every carriage return starts a new line (a
// CR LF pair counts as one), and other control characters are shown as U+FFFD.
std::wstring NoticeText(std::string_view bytes);

// Each byte as its character, controls included: what an edit control shows so that
// reading it back gives the same bytes.
std::wstring WideOf(std::string_view bytes);

// UTF-16 text as code page 1252 bytes; nothing when a character has no byte there.
std::optional<std::string> Cp1252Of(std::wstring_view text);

// The text of a window (caption, edit, static), as UTF-16.
std::wstring WindowText(void* window);

}  // namespace quorvane::win32
