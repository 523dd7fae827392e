// SPDX-License-Identifier: MIT

#pragma once

#include <cstdint>

#include "model/FixedText.h"
#include "model/LastError.h"
#include "model/RegionalSettings.h"

namespace quorvane {

// The values that live for the whole run and are shared by every window. One object,
// created by the program's entry point and handed to everything that needs it.
struct ProgramWide {
    FileNameText LogFileName;   // the log to read; "bootlog.txt" after start-up
    FileNameText SaveFileName;  // the last export file chosen
    // Search settings, edited by the Find dialog and kept for the whole run.
    SearchText FindText;
    FixedText<1> FindDirection{"D"};  // "D" down, anything else up
    std::int32_t MatchCase = 0;

    quorvane::RegionalSettings RegionalSettings;
    quorvane::LastError LastError;

    // The code of the most recent key press or mouse-button press in any of the
    // program's windows: a virtual-key code (Esc 27), 1 for the left button, plus 256,
    // 512, 1024 for Shift, Ctrl, Alt.
    int KeyCode = 0;
};

namespace keycode {
inline constexpr int LeftButton = 1;
inline constexpr int Escape = 27;
inline constexpr int Shift = 256;
inline constexpr int Ctrl = 512;
inline constexpr int Alt = 1024;
}  // namespace keycode

}  // namespace quorvane
