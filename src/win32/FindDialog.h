// SPDX-License-Identifier: MIT

#pragma once

#include <string_view>

#include "state/ProgramWide.h"
#include "win32/WinApi.h"

namespace quorvane::win32 {

// GETFINDSTR$WINDOW from its template, modal over `mainWindow`, its controls bound to the
// program-wide FindText, FindDirection and MatchCase: 1 when the user pressed Find Next,
// 0 for Cancel (the search text then restored as it was when the dialog opened) and for
// Esc (nothing restored).
[[nodiscard]] int GetFindStr(ProgramWide& program, HWND mainWindow);

// Which radio shows a direction value: 0 Up, 1 Down, -1 none. The radios are tried from
// the last to the first, a radio whose value equals the text first, else one whose value
// begins with the text (trailing spaces removed, not empty).
int RadioShowing(std::string_view direction);

// How far right and down of the main window's top-left corner the dialog opens: a
// caption height plus a border height.
int FindDialogOffset();

}  // namespace quorvane::win32
