// SPDX-License-Identifier: MIT

#pragma once

#include "win32/WinApi.h"

namespace quorvane::win32 {

// The object a window stands for, passed as its creation parameter and kept in its first
// extra pointer from WM_NCCREATE on, when `handle` receives the window; null before, and
// once the object has cleared the pointer.
template <typename Object>
Object* WindowObject(HWND hwnd, UINT message, LPARAM lParam, HWND Object::*handle) {
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        auto* object = static_cast<Object*>(create->lpCreateParams);
        object->*handle = hwnd;
        SetWindowLongPtrW(hwnd, 0, reinterpret_cast<LONG_PTR>(object));
        return object;
    }
    return reinterpret_cast<Object*>(GetWindowLongPtrW(hwnd, 0));
}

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
