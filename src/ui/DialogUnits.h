// SPDX-License-Identifier: MIT

#pragma once

#include <QFont>
#include <QRect>
#include <QSize>
#include <QString>

namespace quorvane::ui {

// A font by face name, point size and weight (400 normal, 700 bold).
QFont MakeFont(const QString& family, int pointSize, int weight = 400);

// The layout unit of a window, from the window's font: a horizontal unit is a quarter of
// the average character width W, a vertical unit an eighth of the character height H.
// W = (width of the 52 letters A-Z a-z / 26 + 1) / 2 and H = ascent + descent, in pixels
// and integer division.
class DialogUnits {
  public:
    explicit DialogUnits(const QFont& windowFont);

    int CharHeight() const { return h_; }  // H

    // Units to pixels, rounded to the nearest pixel.
    int X(int units) const;
    int Y(int units) const;
    QRect Rect(int x, int y, int width, int height) const;
    QSize Size(int width, int height) const;

    // Natural sizes of controls whose size is not given; `ownFont` is the font the
    // control is drawn in, `text` may hold one "&" mnemonic marker. Raised to whole units.
    QSize PushButtonSize(const QString& text, const QFont& ownFont) const;
    QSize CheckBoxSize(const QString& text, const QFont& ownFont) const;  // also radio buttons
    QSize TextSize(const QString& text, const QFont& ownFont) const;      // prompts, fixed texts

    // The pixel width of `text` in `font`, without a single "&" marker.
    static int TextWidth(const QString& text, const QFont& font);

  private:
    QSize RaisedToUnits(int width, int height) const;

    int w_;
    int h_;
};

}  // namespace quorvane::ui
