// SPDX-License-Identifier: MIT

#include "ui/DialogUnits.h"

#include <QFontMetrics>

#include <algorithm>

namespace quorvane::ui {

namespace {

// Measures a font once to get the character width and height of a window, then converts between
// layout units and pixels with them in integer arithmetic. Positions and given sizes go through X
// and Y, which round to the nearest pixel. Natural control sizes start from the pixels of the
// text, are raised to whole units and come back through the same X and Y.
int FullHeight(const QFont& font) {
    const QFontMetrics metrics(font);
    return metrics.ascent() + metrics.descent();
}

// Rounds a / b to the nearest integer for non-negative values.
int DivideRounded(int a, int b) {
    return (2 * a + b) / (2 * b);
}

int DivideRaised(int a, int b) {
    return (a + b - 1) / b;
}

// Takes out the first "&" only, so a doubled "&&" still counts as one character.
QString WithoutMnemonic(const QString& text) {
    QString plain = text;
    const qsizetype marker = plain.indexOf(QLatin1Char('&'));
    if (marker >= 0) {
        plain.remove(marker, 1);
    }
    return plain;
}

}  // namespace

QFont MakeFont(const QString& family, int pointSize, int weight) {
    QFont font(family, pointSize);
    font.setWeight(static_cast<QFont::Weight>(weight));
    font.setStyleStrategy(QFont::PreferMatch);
    return font;
}

DialogUnits::DialogUnits(const QFont& windowFont) {
    const QFontMetrics metrics(windowFont);
    const int letters = metrics.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // Letters 390 pixels wide together give 390 / 26 = 15, and (15 + 1) / 2 = 8.
    w_ = (letters / 26 + 1) / 2;
    h_ = FullHeight(windowFont);
}

int DialogUnits::X(int units) const {
    return DivideRounded(units * w_, 4);
}
int DialogUnits::Y(int units) const {
    return DivideRounded(units * h_, 8);
}

QRect DialogUnits::Rect(int x, int y, int width, int height) const {
    // Position and size are rounded separately, so neighbours may be a pixel off: with W = 7, X(1)
    // + X(2) is 6 but X(3) is 5.
    return {X(x), Y(y), X(width), Y(height)};
}

QSize DialogUnits::Size(int width, int height) const {
    return {X(width), Y(height)};
}

int DialogUnits::TextWidth(const QString& text, const QFont& font) {
    return QFontMetrics(font).horizontalAdvance(WithoutMnemonic(text));
}

QSize DialogUnits::RaisedToUnits(int width, int height) const {
    // The result is never below the pixels asked for: with W = 7, a width of 50 needs 200 / 7,
    // raised to 29 units, which are 51 pixels.
    return Size(DivideRaised(width * 4, w_), DivideRaised(height * 8, h_));
}

QSize DialogUnits::PushButtonSize(const QString& text, const QFont& ownFont) const {
    const int width = std::max(8 * w_, 3 * w_ + TextWidth(text, ownFont));
    return RaisedToUnits(width, FullHeight(ownFont) + 3 * h_ / 4);
}

QSize DialogUnits::CheckBoxSize(const QString& text, const QFont& ownFont) const {
    return RaisedToUnits(3 * w_ + TextWidth(text, ownFont), FullHeight(ownFont) + h_ / 4);
}

QSize DialogUnits::TextSize(const QString& text, const QFont& ownFont) const {
    return RaisedToUnits(TextWidth(text, ownFont), FullHeight(ownFont) + h_ / 4);
}

}  // namespace quorvane::ui
