// SPDX-License-Identifier: MIT

#include "win32/AboutWindow.h"

#include <algorithm>
#include <string>

#include "model/FixedText.h"
#include "model/Version.h"
#include "win32/Resources.h"
#include "win32/Units.h"
#include "win32/WideText.h"
#include "win32/WindowObject.h"

namespace quorvane::win32 {

namespace {

// Runs the modal about dialog from its template, from opening to clean-up. HelpAbout keeps one
// AboutRun on its stack and passes its address to the dialog, whose procedure gets it back through
// DialogRun. WM_INITDIALOG fills it with the fonts, the picture and the title, which the
// owner-drawn controls then read as they paint. A click, a key and the splash timer all end in the
// same WM_COMMAND branch, and the GDI objects are freed only after the dialog has gone.
constexpr UINT_PTR SplashTimer = 1;
constexpr UINT SplashPeriod = 1000;  // one second

constexpr COLORREF ShadowGrey = RGB(128, 128, 128);
constexpr COLORREF TitleBlue = RGB(0, 0, 255);
constexpr COLORREF Maroon = RGB(128, 0, 0);
constexpr COLORREF Navy = RGB(0, 0, 128);

// What one showing of the window works with.
struct AboutRun {
    AboutShown shown;
    FixedText<30> title;  // 30 spaces until the window is open
    // Initialise makes these five objects and Release deletes them; one that could not be made
    // stays null and is skipped there.
    HFONT titleFont = nullptr;
    HFONT arial8 = nullptr;
    HFONT arial7 = nullptr;
    HFONT buttonFont = nullptr;
    HBITMAP logo = nullptr;
    // Units of the stock font serve only until Initialise puts in those of the dialog's own font.
    DialogUnits units{static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT))};
};

void SetText(HWND dialog, int id, std::string_view text) {
    SetDlgItemTextW(dialog, id, DisplayText(text).c_str());
}

// Sizes a control to the text it holds now, in `font`, and leaves its position alone. The text
// must therefore be set before the call: a later SetText would be shown in a box measured for the
// old one.
void PlaceNatural(HWND dialog, const AboutRun& run, int id, HFONT font) {
    const HWND control = GetDlgItem(dialog, id);
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    const SIZE size = run.units.TextSize(WindowText(control), font);
    SetWindowPos(control, nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER);
}

void CentreOnScreen(HWND dialog) {
    RECT window{};
    GetWindowRect(dialog, &window);
    const int width = window.right - window.left;
    const int height = window.bottom - window.top;
    // On a screen 1024 wide a window of 400 goes to x = (1024 - 400) / 2 = 312. A window larger
    // than the screen would get a negative place, so 0 keeps its top left corner, with the
    // caption, in view.
    const int x = std::max(0, (GetSystemMetrics(SM_CXSCREEN) - width) / 2);
    const int y = std::max(0, (GetSystemMetrics(SM_CYSCREEN) - height) / 2);
    SetWindowPos(dialog, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

void Initialise(HWND dialog, AboutRun& run) {
    // The dialog's own font is only borrowed, so it is not kept in `run` and Release does not
    // delete it. The units come from it first, because PlaceNatural and the button's size are
    // measured with them.
    const auto windowFont = reinterpret_cast<HFONT>(SendMessageW(dialog, WM_GETFONT, 0, 0));
    run.units = DialogUnits(windowFont);
    run.titleFont = MakeFont(L"Arial", 14, FW_BOLD);
    run.arial8 = MakeFont(L"Arial", 8);
    run.arial7 = MakeFont(L"Arial", 7);
    run.buttonFont = MakeFont(L"MS Sans Serif", 8);

    SetText(dialog, ABOUT_MAKER_LINE, MakerLine);
    PlaceNatural(dialog, run, ABOUT_MAKER_LINE, run.arial8);
    PlaceNatural(dialog, run, ABOUT_TERMS_LINE, run.arial7);
    SetText(dialog, ABOUT_MAKER_PARAGRAPH, MakerParagraph);
    PlaceNatural(dialog, run, ABOUT_CONTACT_HEADING, run.arial8);
    SetText(dialog, ABOUT_WEB_LINE, WebLine);
    PlaceNatural(dialog, run, ABOUT_WEB_LINE, windowFont);
    SetText(dialog, ABOUT_EMAIL_LINE, EmailLine);
    PlaceNatural(dialog, run, ABOUT_EMAIL_LINE, windowFont);

    const HWND ok = GetDlgItem(dialog, ABOUT_OK);
    SendMessageW(ok, WM_SETFONT, reinterpret_cast<WPARAM>(run.buttonFont), FALSE);
    const SIZE okSize = run.units.PushButtonSize(L"OK", run.buttonFont);
    SetWindowPos(ok, nullptr, 0, 0, okSize.cx, okSize.cy, SWP_NOMOVE | SWP_NOZORDER);

    // The picture in the dialog's grey, at its own size.
    run.logo = static_cast<HBITMAP>(LoadImageW(GetModuleHandleW(nullptr),
                                               MAKEINTRESOURCEW(QUORVANE_ABOUT_LOGO), IMAGE_BITMAP,
                                               0, 0, LR_LOADMAP3DCOLORS));
    // Without the picture the window still opens, only with its place empty. The control does not
    // take over the bitmap, which stays with `run`.
    if (run.logo != nullptr) {
        SendDlgItemMessageW(dialog, ABOUT_LOGO, STM_SETIMAGE, IMAGE_BITMAP,
                            reinterpret_cast<LPARAM>(run.logo));
    }

    if (run.shown == AboutShown::AsSplash) {
        SetTimer(dialog, SplashTimer, SplashPeriod, nullptr);
    }
    SetWindowTextW(dialog, (L"About " + DisplayText(ProductName)).c_str());
    run.title.Assign(std::string(ProductName) + " V" + std::string(ProductVersion));
    CentreOnScreen(dialog);
    SetFocus(ok);
}

void DrawTitle(const DRAWITEMSTRUCT& item, const AboutRun& run) {
    const HDC dc = item.hDC;
    RECT area = item.rcItem;
    // The text is drawn with a transparent background, so the grey has to be laid down first.
    FillRect(dc, &area, GetSysColorBrush(COLOR_BTNFACE));
    const HGDIOBJ old = SelectObject(dc, run.titleFont);
    SetBkMode(dc, TRANSPARENT);
    const std::wstring text = DisplayText(run.title.View());
    // Each of the two texts draws the blue face over its grey shadow, one unit right and
    // down of it, so that the two look alike wherever they overlap.
    const int dx = run.units.X(1);
    const int dy = run.units.Y(1);
    RECT shadow = area;
    RECT face = area;
    // With dx = dy = 2, the face control draws its face in place and its shadow at (+2, +2); the
    // other control draws its shadow in place and its face at (-2, -2). The distance between the
    // two is the same either way.
    if (item.CtlID == ABOUT_FACE_TEXT) {
        OffsetRect(&shadow, dx, dy);
    } else {
        OffsetRect(&face, -dx, -dy);
    }
    const UINT format = DT_CENTER | DT_SINGLELINE | DT_NOPREFIX | DT_TOP;
    // The shadow goes first, since the face has to cover it where they cross.
    SetTextColor(dc, ShadowGrey);
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &shadow, format);
    SetTextColor(dc, TitleBlue);
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &face, format);
    // The title font must not stay selected in the DC, because Release deletes it later.
    SelectObject(dc, old);
}

// Takes each owner-drawn control that DrawTitle does not; an id not tested here gets the sunken
// edge.
void DrawFrame(const DRAWITEMSTRUCT& item) {
    RECT area = item.rcItem;
    FillRect(item.hDC, &area, GetSysColorBrush(COLOR_BTNFACE));
    UINT edge = EDGE_SUNKEN;  // the title's: lowered outside and inside
    if (item.CtlID == ABOUT_LOWER_FRAME) {
        edge = BDR_SUNKENOUTER | BDR_RAISEDINNER;
    } else if (item.CtlID == ABOUT_PICTURE_FRAME) {
        edge = EDGE_RAISED;
    }
    DrawEdge(item.hDC, &area, edge, BF_RECT);
}

// Call it only after the dialog has closed, as the controls use these objects until then.
void Release(AboutRun& run) {
    for (HGDIOBJ object : {static_cast<HGDIOBJ>(run.titleFont), static_cast<HGDIOBJ>(run.arial8),
                           static_cast<HGDIOBJ>(run.arial7), static_cast<HGDIOBJ>(run.buttonFont),
                           static_cast<HGDIOBJ>(run.logo)}) {
        if (object != nullptr) {
            DeleteObject(object);
        }
    }
}

INT_PTR CALLBACK AboutProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* run = DialogRun<AboutRun>(dialog, message, lParam);
    switch (message) {
        case WM_INITDIALOG:
            Initialise(dialog, *run);
            return FALSE;  // the focus is on OK
        case WM_TIMER:
            if (wParam == SplashTimer) {
                // The press arrives after the tick has been handled.
                KillTimer(dialog, SplashTimer);
                PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(ABOUT_OK, BN_CLICKED),
                             reinterpret_cast<LPARAM>(GetDlgItem(dialog, ABOUT_OK)));
            }
            return TRUE;
        case WM_DRAWITEM: {
            const auto& item = *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
            // Messages can reach a dialog procedure before WM_INITDIALOG has handed over the run,
            // hence the test for null.
            if (run != nullptr &&
                (item.CtlID == ABOUT_SHADOW_TEXT || item.CtlID == ABOUT_FACE_TEXT)) {
                DrawTitle(item, *run);
            } else {
                DrawFrame(item);
            }
            return TRUE;
        }
        case WM_CTLCOLORSTATIC: {
            const HDC dc = reinterpret_cast<HDC>(wParam);
            const int id = GetDlgCtrlID(reinterpret_cast<HWND>(lParam));
            COLORREF colour = GetSysColor(COLOR_WINDOWTEXT);
            if (id == ABOUT_MAKER_PARAGRAPH) {
                colour = Maroon;
            } else if (id == ABOUT_WEB_LINE || id == ABOUT_EMAIL_LINE) {
                colour = Navy;
            }
            SetTextColor(dc, colour);
            SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
            // For this message the brush itself is the return value of the dialog procedure. It is
            // a system brush and must not be deleted.
            return reinterpret_cast<INT_PTR>(GetSysColorBrush(COLOR_BTNFACE));
        }
        case WM_COMMAND:
            // OK, Enter, or Esc (a close request): the window closes.
            if (LOWORD(wParam) == ABOUT_OK || LOWORD(wParam) == IDOK ||
                LOWORD(wParam) == IDCANCEL) {
                // Needed when the user closes the splash within its second; with no timer set the
                // call does nothing.
                KillTimer(dialog, SplashTimer);
                EndDialog(dialog, 0);
            }
            return TRUE;
        default:
            return FALSE;
    }
}

}  // namespace

void HelpAbout(AboutShown shown, HWND owner) {
    // DialogBoxParamW returns only when the dialog has ended, so this local outlives each message
    // that uses its address.
    AboutRun run{shown, {}};
    DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(QUORVANE_ABOUT_DIALOG), owner,
                    AboutProcedure, reinterpret_cast<LPARAM>(&run));
    Release(run);
}

}  // namespace quorvane::win32
