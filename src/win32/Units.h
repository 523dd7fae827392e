// SPDX-License-Identifier: MIT

#pragma once

#include <string_view>

#include "win32/WinApi.h"

namespace quorvane::win32 {

// A font by face name, point size and weight (400 normal, 700 bold), for the screen.
HFONT MakeFont(const wchar_t* face, int pointSize, int weight = FW_NORMAL);

// The layout unit of a window, from the window's font: a horizontal unit is a quarter of
// the average character width W, a vertical unit an eighth of the character height H.
// W = (width of the 52 letters A-Z a-z / 26 + 1) / 2 and H = the font's height, in pixels
// and integer division; the same rule as the system's dialog units.
class DialogUnits {
  public:
    explicit DialogUnits(HFONT windowFont);

    int CharWidth() const { return w_; }   // W
    int CharHeight() const { return h_; }  // H

    // Units to pixels, rounded to the nearest pixel.
    int X(int units) const;
    int Y(int units) const;

    // Natural sizes of controls whose size is not given, in pixels; `ownFont` is the
    // font the control is drawn in, `text` may hold one "&" marker. Raised to whole units.
    SIZE PushButtonSize(std::wstring_view text, HFONT ownFont) const;
    SIZE CheckBoxSize(std::wstring_view text, HFONT ownFont) const;  // also radio buttons
    SIZE TextSize(std::wstring_view text, HFONT ownFont) const;      // prompts, fixed texts

    // The pixel width of `text` in `font`, without its "&" marker, and the font's height.
    static int TextWidth(std::wstring_view text, HFONT font);
    static int FontHeight(HFONT font);

  private:
    SIZE RaisedToUnits(int width, int height) const;

    int w_ = 1;
    int h_ = 1;
};

}  // namespace quorvane::win32
