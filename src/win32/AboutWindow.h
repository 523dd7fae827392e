// SPDX-License-Identifier: MIT

#pragma once

#include "win32/WinApi.h"

namespace quorvane::win32 {

enum class AboutShown { AsSplash, FromMenu };

// Texts the implementer is free to choose; the same as the Qt window's.
inline constexpr char MakerLine[] = "Quorvane project, 2026";
inline constexpr char MakerParagraph[] =
    "Quorvane reads the log of a Windows 95 start-up and shows how long each step took.";
inline constexpr char WebLine[] = "www.quorvane.example";
inline constexpr char EmailLine[] = "Email: info@quorvane.example";

// HELPABOUT$WIN from its template: the program's name and version, the maker's details
// and the picture, modal, centred on the screen. As a splash it closes itself after a
// second, as if OK had been pressed; from the menu it stays until the user closes it,
// the window `owner` taking no input meanwhile.
void HelpAbout(AboutShown shown, HWND owner);

}  // namespace quorvane::win32
