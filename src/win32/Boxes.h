// SPDX-License-Identifier: MIT

#pragma once

#include <string_view>

#include "state/Window.h"
#include "win32/WinApi.h"

namespace quorvane::win32 {

// The exit code of a run ended by Abort in the Stop box.
inline constexpr int AbortExitCode = 3;

// The notice box: the information icon and "OK"; "|" and carriage returns break lines.
void ShowNoticeBox(HWND owner, std::string_view caption, std::string_view text);
// The "Stop" box: the error icon, "&Abort" (default) and "&Ignore"; neither Esc nor a
// close box ends it, only a button.
StopAnswer ShowStopBox(HWND owner, std::string_view message);
// Ends the program at once, the C library's files flushed.
[[noreturn]] void EndProgramNow();

// The Stop box's buttons, for those who answer it.
inline constexpr int AbortButtonId = 100;
inline constexpr int IgnoreButtonId = 101;

}  // namespace quorvane::win32
