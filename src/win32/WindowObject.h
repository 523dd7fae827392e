// SPDX-License-Identifier: MIT

#pragma once

#include "win32/WinApi.h"

namespace quorvane::win32 {

// The run a dialog box serves, passed to DialogBoxParamW and kept in its DWLP_USER from
// WM_INITDIALOG on; null for the messages that come before.
template <typename Run>
Run* DialogRun(HWND dialog, UINT message, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        SetWindowLongPtrW(dialog, DWLP_USER, lParam);
        return reinterpret_cast<Run*>(lParam);
    }
    return reinterpret_cast<Run*>(GetWindowLongPtrW(dialog, DWLP_USER));
}

}  // namespace quorvane::win32
