// SPDX-License-Identifier: MIT

#include "win32/Units.h"

#include <algorithm>
#include <string>

namespace quorvane::win32 {

namespace {

// Turns dialog units into pixels and works out natural control sizes from text measured on the
// screen's device context. The DialogUnits constructor measures the window font once, and every
// later conversion rests on the w_ and h_ it stored. A natural size starts in pixels, is raised to
// whole units by DivideRaised and goes back to pixels through X and Y, which round to the nearest
// with DivideRounded: 7 over 4 gives (14 + 4) / 8 = 2.
int DivideRounded(int a, int b) {
    return (2 * a + b) / (2 * b);
}

int DivideRaised(int a, int b) {
    return (a + b - 1) / b;
}

// A device context of the screen with `font` selected, for measuring.
class Measuring {
  public:
    // dc_ must stay declared ahead of old_: members are initialised in that order, and
    // SelectObject needs the context.
    explicit Measuring(HFONT font) : dc_(GetDC(nullptr)), old_(SelectObject(dc_, font)) {}
    ~Measuring() {
        SelectObject(dc_, old_);
        ReleaseDC(nullptr, dc_);
    }
    Measuring(const Measuring&) = delete;
    Measuring& operator=(const Measuring&) = delete;
    HDC Dc() const { return dc_; }

  private:
    HDC dc_;
    HGDIOBJ old_;
};

}  // namespace

HFONT MakeFont(const wchar_t* face, int pointSize, int weight) {
    const HDC screen = GetDC(nullptr);
    // A negative height asks for the character height without internal leading: 9 points at 96 dpi
    // give -12.
    const int height = -MulDiv(pointSize, GetDeviceCaps(screen, LOGPIXELSY), 72);
    ReleaseDC(nullptr, screen);
    return CreateFontW(height, 0, 0, 0, weight, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                       OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                       DEFAULT_PITCH | FF_DONTCARE, face);
}

DialogUnits::DialogUnits(HFONT windowFont) {
    const Measuring measuring(windowFont);
    SIZE letters{};
    const wchar_t alphabet[] = L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    GetTextExtentPoint32W(measuring.Dc(), alphabet, 52, &letters);
    // The added 1 rounds the halving: 312 pixels give 312 / 26 = 12, then 13 / 2 = 6. The minimum
    // of 1 keeps RaisedToUnits from dividing by zero.
    w_ = std::max(1, (static_cast<int>(letters.cx) / 26 + 1) / 2);
    h_ = std::max(1, FontHeight(windowFont));
}

int DialogUnits::X(int units) const {
    return DivideRounded(units * w_, 4);
}

int DialogUnits::Y(int units) const {
    return DivideRounded(units * h_, 8);
}

int DialogUnits::TextWidth(std::wstring_view text, HFONT font) {
    std::wstring plain(text);
    if (const auto marker = plain.find(L'&'); marker != std::wstring::npos) {
        plain.erase(marker, 1);
    }
    const Measuring measuring(font);
    SIZE size{};
    GetTextExtentPoint32W(measuring.Dc(), plain.c_str(), static_cast<int>(plain.size()), &size);
    return static_cast<int>(size.cx);
}

int DialogUnits::FontHeight(HFONT font) {
    const Measuring measuring(font);
    TEXTMETRICW metrics{};
    GetTextMetricsW(measuring.Dc(), &metrics);
    return static_cast<int>(metrics.tmHeight);
}

SIZE DialogUnits::RaisedToUnits(int width, int height) const {
    // With w_ at 6, a width of 50 becomes 200 / 6 raised to 34 units, then 51 pixels, so the
    // result never falls below the width asked for.
    return {X(DivideRaised(width * 4, w_)), Y(DivideRaised(height * 8, h_))};
}

SIZE DialogUnits::PushButtonSize(std::wstring_view text, HFONT ownFont) const {
    const int width = std::max(8 * w_, 3 * w_ + TextWidth(text, ownFont));
    return RaisedToUnits(width, FontHeight(ownFont) + 3 * h_ / 4);
}

SIZE DialogUnits::CheckBoxSize(std::wstring_view text, HFONT ownFont) const {
    return RaisedToUnits(3 * w_ + TextWidth(text, ownFont), FontHeight(ownFont) + h_ / 4);
}

SIZE DialogUnits::TextSize(std::wstring_view text, HFONT ownFont) const {
    return RaisedToUnits(TextWidth(text, ownFont), FontHeight(ownFont) + h_ / 4);
}

}  // namespace quorvane::win32
