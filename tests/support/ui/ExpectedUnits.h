// SPDX-License-Identifier: MIT

#pragma once

#include <QFont>
#include <QFontMetrics>
#include <QPoint>
#include <QRect>
#include <QString>

#include <cmath>

namespace quorvane::test {

// The dialog-unit rule worked out here from the font itself, independently of the
// program's own helper, so that the windows' arithmetic is checked rather than repeated.
struct ExpectedUnits {
    explicit ExpectedUnits(const QFont& windowFont) {
        const QFontMetrics metrics(windowFont);
        const int letters = metrics.horizontalAdvance(
            QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
        w = (letters / 26 + 1) / 2;
        h = metrics.ascent() + metrics.descent();
    }
    int X(int units) const { return static_cast<int>(std::lround(units * w / 4.0)); }
    int Y(int units) const { return static_cast<int>(std::lround(units * h / 8.0)); }
    QPoint At(int x, int y) const { return {X(x), Y(y)}; }
    QRect Rect(int x, int y, int width, int height) const {
        return {X(x), Y(y), X(width), Y(height)};
    }
    // Pixels raised to whole units, back in pixels.
    int RaisedX(int pixels) const { return X((pixels * 4 + w - 1) / w); }
    int RaisedY(int pixels) const { return Y((pixels * 8 + h - 1) / h); }

    int w = 0;  // the average character width
    int h = 0;  // the character height
};

}  // namespace quorvane::test
