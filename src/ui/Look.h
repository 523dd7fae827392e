// SPDX-License-Identifier: MIT

#pragma once

#include "state/Window.h"

namespace quorvane::ui {

// The grey three-dimensional dialog look for every window of the program: the classic
// Windows style with the light grey palette, and MS Sans Serif 8 pt (or its nearest
// stand-in) for menus and message boxes. Safe to call more than once.
void ApplyProgramLook();

// The one program-wide mouse cursor: Busy and Arrow force that cursor on every window
// until it is set again; Cleared lets every control show its own cursor again.
void SetProgramCursor(ProgramCursor cursor);

}  // namespace quorvane::ui
