// SPDX-License-Identifier: MIT

#pragma once

#include <QWidget>

#include <string_view>

#include "state/Window.h"

namespace quorvane::ui {

// The modal notice of `owner`: caption, text, the information icon and "OK". Both texts
// are code page 1252 bytes shown as plain text; in the text every "|" and every carriage
// return starts a new line, and long lines are word-wrapped.
void ShowNoticeBox(QWidget* owner, std::string_view caption, std::string_view text);

// The modal "Stop" box of `owner` for a file error: the error icon, `message`, and the
// buttons "&Abort" (the default) and "&Ignore". It cannot be closed in any other way.
StopAnswer ShowStopBox(QWidget* owner, std::string_view message);

// Ends the program at once after Abort. The files the program writes are written
// through without buffering in the program, so closing the process closes them with
// everything written so far. The exit code tells that the run was aborted.
inline constexpr int AbortExitCode = 3;
[[noreturn]] void EndProgramNow();

}  // namespace quorvane::ui
