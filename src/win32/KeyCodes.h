// SPDX-License-Identifier: MIT

#pragma once

#include "state/ProgramWide.h"

namespace quorvane::win32 {

// Keeps ProgramWide::KeyCode at the code of the most recent key press or mouse-button
// press in a client area of any of the program's windows, the message boxes and the
// common dialogs included: a hook on the messages the thread takes from its queue, in
// whichever loop takes them. Installed while Main runs.
class KeyCodeHook {
  public:
    explicit KeyCodeHook(ProgramWide& program);
    ~KeyCodeHook();
    KeyCodeHook(const KeyCodeHook&) = delete;
    KeyCodeHook& operator=(const KeyCodeHook&) = delete;
};

// The key code of a key press (virtual key `key`, Alt down as the message says) with the
// Shift and Ctrl state the thread sees now.
int KeyCodeOfKey(unsigned key, bool alt);

}  // namespace quorvane::win32
