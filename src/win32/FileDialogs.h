// SPDX-License-Identifier: MIT

#pragma once

#include <optional>
#include <string>

#include "state/Window.h"
#include "win32/WinApi.h"

namespace quorvane::win32 {

// The filter string of the common dialogs for `types`: each description and its pattern,
// each ended by a NUL, the whole ended by a second NUL.
std::wstring FilterOf(const std::vector<FileType>& types);

// The chosen full path of the system's open-file (save false) or save-file dialog over
// `owner`, as code page 1252 bytes without trailing spaces. Nothing when the user
// cancels, when the path is longer than LongestPath, or when it holds a character the
// code page has not. Windows itself finds names regardless of case and without their
// trailing spaces, so its own checks (the file must exist, the replace question) are
// about the very file the program then opens or writes.
std::optional<std::string> AskFileName(HWND owner, const FileDialogRequest& request, bool save);

}  // namespace quorvane::win32
