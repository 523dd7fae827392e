// SPDX-License-Identifier: MIT

#include "win32/MainWindow.h"

#include <algorithm>
#include <cstddef>

#include "model/Version.h"
#include "win32/AboutWindow.h"
#include "win32/Boxes.h"
#include "win32/FileDialogs.h"
#include "win32/FindDialog.h"
#include "win32/Resources.h"
#include "win32/WideText.h"
#include "win32/WindowObject.h"

namespace quorvane::win32 {

namespace {

// Builds the main window with its menus, toolbar, list, status bar and tool tips, and turns user
// actions into reports for the main procedure. Actions reach Handle or the list's callback and are
// queued in reports_; NextReport pumps messages until a report is there. During a read,
// HandleEventsUntilTimer pumps instead, until a timer tick or an accepted close. Command ids are
// control numbers plus CommandBase: helpTexts_ is keyed by the id, menus_ and controls_ by the
// plain number. CloseWindow destroys the window before the object goes, after which hwnd_ and
// list_ are null.
constexpr wchar_t ClassName[] = L"QuorvaneMainWindow";
constexpr UINT_PTR ProgramTimer = 1;
constexpr UINT_PTR BoundTimer = 2;  // bounds a wait while the program's timer is off
// Posted by RequestClose to end the pumping in HandleEventsUntilTimer.
constexpr UINT EndHandling = WM_APP + 1;

void RegisterClassOnce() {
    // The static initializer runs once per process, so later windows reuse the class and a failed
    // registration is not tried again.
    static const bool registered = [] {
        WNDCLASSEXW type{};
        type.cbSize = sizeof(type);
        type.lpfnWndProc = MainWindow::Procedure;
        // Room at offset 0 of the window's extra bytes for the object pointer, which the
        // destructor zeroes.
        type.cbWndExtra = sizeof(void*);
        type.hInstance = GetModuleHandleW(nullptr);
        type.hIcon = LoadIconW(type.hInstance, MAKEINTRESOURCEW(QUORVANE_ICON));
        type.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        type.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
        type.lpszClassName = ClassName;
        return RegisterClassExW(&type) != 0;
    }();
    (void)registered;
}

HMENU Sub(int number) {
    // For a child window the HMENU parameter of CreateWindowExW carries the control id, here the
    // number plus CommandBase.
    return reinterpret_cast<HMENU>(static_cast<INT_PTR>(number + MainWindow::CommandBase));
}

// The position of `popup` in the menu bar `bar`; -1 when the bar does not hold it.
int PositionIn(HMENU bar, HMENU popup) {
    const int count = GetMenuItemCount(bar);
    for (int position = 0; position < count; ++position) {
        if (GetSubMenu(bar, position) == popup) {
            return position;
        }
    }
    return -1;
}

// The reserve kept for a box: a task dialog with its icon, fonts and text layout, or the
// message box it falls back to.
constexpr std::size_t BoxReserve = std::size_t{16} << 20;

}  // namespace

// The order matters. The menus exist before the window that takes them, the window before its
// children, and the status bar before OuterSize, which reads its height. WM_SIZE is ignored until
// both the list and the status bar exist; the final SetWindowPos then brings the first layout.
MainWindow::MainWindow(MainState& state, ProgramWide& program)
    : state_(state),
      program_(program),
      reserve_(BoxReserve),
      windowFont_(MakeFont(L"Arial", 9)),
      controlFont_(MakeFont(L"MS Sans Serif", 8)),
      units_(windowFont_) {
    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_BAR_CLASSES | ICC_STANDARD_CLASSES |
                                                        ICC_TAB_CLASSES | ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);
    RegisterClassOnce();
    BuildMenus();
    hwnd_ = CreateWindowExW(WS_EX_CONTROLPARENT, ClassName, DisplayText(ProductName).c_str(),
                            WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, CW_USEDEFAULT, CW_USEDEFAULT,
                            400, 300, nullptr, menu_, GetModuleHandleW(nullptr), this);
    BuildToolbar();
    list_ = std::make_unique<EntryList>(hwnd_, control::EntryList + CommandBase, state_.ViewQueue,
                                        windowFont_, units_);
    list_->onPlainLeftPress = [this]() {
        // Like the commands, a press during a read is not acted on.
        if (!IsReading()) {
            // The key code is copied into the report now, since a later press may change it before
            // the report is handled.
            PostReport({Report::Kind::ListPress, control::EntryList, program_.KeyCode});
        }
    };
    controls_[control::EntryList] = list_->Handle();
    status_ = CreateWindowExW(0, STATUSCLASSNAMEW, L"", WS_CHILD | WS_VISIBLE | SBARS_SIZEGRIP, 0,
                              0, 0, 0, hwnd_, nullptr, GetModuleHandleW(nullptr), nullptr);
    // One zone over the whole bar.
    int right = -1;
    SendMessageW(status_, SB_SETPARTS, 1, reinterpret_cast<LPARAM>(&right));
    BuildToolTips();
    const ACCEL keys[] = {
        {FCONTROL | FVIRTKEY, 'X', static_cast<WORD>(control::ExitItem + CommandBase)},
        {FCONTROL | FVIRTKEY, 'F', static_cast<WORD>(control::FindItem + CommandBase)},
        {FVIRTKEY, VK_F3, static_cast<WORD>(control::FindNextItem + CommandBase)},
    };
    // The 3 is the number of entries in keys and has to change with them. The function takes a
    // non-const pointer, hence the cast.
    accelerators_ = CreateAcceleratorTableW(const_cast<ACCEL*>(keys), 3);
    const SIZE outer = OuterSize();
    SetWindowPos(hwnd_, nullptr, 0, 0, outer.cx, outer.cy, SWP_NOMOVE | SWP_NOZORDER);
}

MainWindow::~MainWindow() {
    // The list object goes first, while its parent window still exists; destroying the parent
    // would take the list's window with it.
    list_.reset();
    if (hwnd_ != nullptr && IsWindow(hwnd_)) {
        // With the pointer cleared, the messages sent during DestroyWindow go to DefWindowProcW
        // instead of an object that is being destroyed. The window's menu is destroyed along with
        // it.
        SetWindowLongPtrW(hwnd_, 0, 0);
        DestroyWindow(hwnd_);
    }
    if (accelerators_ != nullptr) {
        DestroyAcceleratorTable(accelerators_);
    }
    // The fonts go last, as the controls use them for as long as they exist.
    DeleteObject(windowFont_);
    DeleteObject(controlFont_);
}

void MainWindow::BuildMenus() {
    menu_ = CreateMenu();
    const auto addItem = [this](HMENU popup, int number, const wchar_t* text, const wchar_t* help) {
        AppendMenuW(popup, MF_STRING, static_cast<UINT_PTR>(number + CommandBase), text);
        // Being in helpTexts_ is also what marks an id as a menu item for OnCommand, EnableControl
        // and IsControlEnabled, so each item needs an entry.
        helpTexts_[number + CommandBase] = help;
    };
    const auto addMenu = [this](int number, const wchar_t* title) {
        HMENU popup = CreatePopupMenu();
        AppendMenuW(menu_, MF_POPUP, reinterpret_cast<UINT_PTR>(popup), title);
        // A popup has no command id in the bar, so its handle is kept to find its position later.
        menus_[number] = popup;
        return popup;
    };
    HMENU file = addMenu(control::FileMenu, L"&File");
    addItem(file, control::OpenItem, L"&Open", L"Choose alternative log file");
    addItem(file, control::SaveAsItem, L"Save &As...", L"Write list to a text file");
    AppendMenuW(file, MF_SEPARATOR, 0, nullptr);
    addItem(file, control::ExitItem, L"E&xit\tCtrl+X", L"Exit the progam");
    HMENU search = addMenu(control::SearchMenu, L"Se&arch");
    addItem(search, control::FindItem, L"&Find\tCtrl+F", L"Find text");
    addItem(search, control::FindNextItem, L"Find &Next\tF3", L"Repeat find text");
    HMENU help = addMenu(control::HelpMenu, L"&Help");
    addItem(help, control::AboutItem, L"&About", L"Show progam version and information");
}

// The position is in dialog units, whereas the size is already in pixels. The id built by Sub is
// what OnCommand turns back into the number.
HWND MainWindow::AddButton(int number, const wchar_t* text, DWORD style, int x, int y, SIZE size) {
    const HWND button = CreateWindowExW(
        0, WC_BUTTONW, text, WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_CLIPSIBLINGS | style,
        units_.X(x), units_.Y(y), size.cx, size.cy, hwnd_, Sub(number), GetModuleHandleW(nullptr),
        nullptr);
    SendMessageW(button, WM_SETFONT, reinterpret_cast<WPARAM>(controlFont_), FALSE);
    controls_[number] = button;
    return button;
}

void MainWindow::BuildToolbar() {
    // The strip is as wide as the screen's full-screen client area, whatever the window's
    // width; its panel reaches its right edge and lies behind the other controls.
    const int width = GetSystemMetrics(SM_CXFULLSCREEN);
    panel_ =
        CreateWindowExW(WS_EX_CLIENTEDGE, WC_STATICW, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS,
                        units_.X(1), units_.Y(1), width - units_.X(1), units_.Y(15), hwnd_,
                        Sub(control::ToolbarPanel), GetModuleHandleW(nullptr), nullptr);
    controls_[control::ToolbarPanel] = panel_;
    AddButton(control::StartButton, L"&Start", BS_PUSHBUTTON, 2, 2,
              units_.PushButtonSize(L"&Start", controlFont_));
    delays_ = AddButton(control::ShowDelaysCheck, L"Show &delays", BS_AUTOCHECKBOX, 42, 4,
                        units_.CheckBoxSize(L"Show &delays", controlFont_));
    failures_ = AddButton(control::ShowFailuresCheck, L"Show fai&lures", BS_AUTOCHECKBOX, 91, 4,
                          units_.CheckBoxSize(L"Show fai&lures", controlFont_));
    // At the bottom of the stacking order and with WS_CLIPSIBLINGS, the panel leaves out the area
    // of the buttons on it when it draws itself.
    SetWindowPos(panel_, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void MainWindow::BuildToolTips() {
    tips_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP, 0, 0,
                            0, 0, hwnd_, nullptr, GetModuleHandleW(nullptr), nullptr);
    const auto addTip = [this](HWND over, const wchar_t* text) {
        TOOLINFOW tool{};
        tool.cbSize = sizeof(tool);
        // TTF_IDISHWND makes uId a window handle, so the tip covers that whole window.
        // TTF_SUBCLASS lets the tip control watch the mouse messages by itself, with no relaying
        // from here.
        tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
        tool.hwnd = hwnd_;
        tool.uId = reinterpret_cast<UINT_PTR>(over);
        tool.lpszText = const_cast<wchar_t*>(text);
        SendMessageW(tips_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    };
    addTip(delays_, L"Isolate entries with duration >= 0.25 seconds");
    addTip(failures_, L"Isolate entries with \"FAIL\"");
    addTip(list_->Handle(), L"Click headings to sort on column");
    addTip(list_->Header(), L"Click headings to sort on column");
}

// The frame is worked out for a window with a menu bar. The status bar's height is added because
// the client height in units does not include it.
SIZE MainWindow::OuterSize() const {
    RECT frame{0, 0, units_.X(ClientWidthUnits), units_.Y(ClientHeightUnits)};
    AdjustWindowRectEx(&frame, WS_OVERLAPPEDWINDOW, TRUE, WS_EX_CONTROLPARENT);
    RECT bar{};
    GetWindowRect(status_, &bar);
    return {frame.right - frame.left, frame.bottom - frame.top + (bar.bottom - bar.top)};
}

void MainWindow::Layout() {
    RECT client{};
    GetClientRect(hwnd_, &client);
    // A status bar places itself at the bottom of its parent on WM_SIZE whatever the parameters,
    // so its height is read after this.
    SendMessageW(status_, WM_SIZE, 0, 0);
    RECT bar{};
    GetWindowRect(status_, &bar);
    const int top = units_.Y(ToolbarHeightUnits);
    // A window too low for both bars gives the list no height instead of a negative one: with a
    // client height of 50, a status bar of 20 and a top of 40, the -10 becomes 0.
    const int height = std::max(0, static_cast<int>(client.bottom - (bar.bottom - bar.top)) - top);
    MoveWindow(list_->Handle(), 0, top, client.right, height, TRUE);
}

// Menu items and popups are not in controls_, so their numbers give null here.
HWND MainWindow::Control(int number) const {
    const auto found = controls_.find(number);
    return found != controls_.end() ? found->second : nullptr;
}

void MainWindow::Open() {
    const SIZE outer = OuterSize();
    // Centred on the primary screen: a window 600 wide on a screen of 1024 starts at 212. The
    // lower bound of 0 keeps the top-left corner visible when the window is larger than the
    // screen.
    const int x = std::max(0, (GetSystemMetrics(SM_CXSCREEN) - static_cast<int>(outer.cx)) / 2);
    const int y = std::max(0, (GetSystemMetrics(SM_CYSCREEN) - static_cast<int>(outer.cy)) / 2);
    SetWindowPos(hwnd_, nullptr, x, y, outer.cx, outer.cy, SWP_NOZORDER);
    ShowWindow(hwnd_, SW_SHOW);
    UpdateWindow(hwnd_);
    SetForegroundWindow(hwnd_);
    SetFocus(Control(control::StartButton));
    // A period of 1 is a tick every 10 milliseconds.
    SetTimerPeriod(1);
    PostReport({Report::Kind::Opening, 0, program_.KeyCode});
}

// The timer is stopped while hwnd_ is still valid, and closing_ makes RequestClose ignore anything
// that arrives during the destruction. The null hwnd_ then keeps Pump from using the window and
// the destructor from destroying it again.
void MainWindow::CloseWindow() {
    SetTimerPeriod(0);
    closing_ = true;
    list_.reset();
    DestroyWindow(hwnd_);
    hwnd_ = nullptr;
}

// Queues the command even during a read, unlike PostCommand.
void MainWindow::Post(int number) {
    PostReport({Report::Kind::Command, number, program_.KeyCode});
}

void MainWindow::PostReport(const Report& report) {
    // The queue belongs to this object and does not wake GetMessageW, so NextReport looks at it
    // again after each message it has pumped.
    reports_.push_back(report);
}

void MainWindow::PostCommand(int number) {
    // While the reader handles events, the window's own commands are consumed.
    if (IsReading()) {
        return;
    }
    Post(number);
}

// Blocks until a message arrives and handles that one. The result is false once the pumping has to
// end.
bool MainWindow::Pump() {
    MSG message{};
    const BOOL got = GetMessageW(&message, nullptr, 0, 0);
    // 0 means WM_QUIT and -1 an error. Either sets quit_ for good, which ends the loops in
    // NextReport and HandleEventsUntilTimer.
    if (got == 0 || got == -1) {
        quit_ = true;
        return false;
    }
    if (hwnd_ != nullptr) {
        // Accelerators come before the dialog keys, so that Ctrl+X, Ctrl+F and F3 work whichever
        // control has the focus.
        if (TranslateAcceleratorW(hwnd_, accelerators_, &message) != 0) {
            return true;
        }
        // Tab between the controls, Alt with their letters, Esc as IDCANCEL.
        if (IsDialogMessageW(hwnd_, &message) != FALSE) {
            return true;
        }
    }
    TranslateMessage(&message);
    DispatchMessageW(&message);
    return true;
}

Report MainWindow::NextReport() {
    // Taken again after a box that gave it back, once memory is there again.
    reserve_.Hold();
    // The check boxes follow the state before each wait, so changes made by the main procedure
    // become visible. BM_SETCHECK sends no BN_CLICKED, so this queues no report.
    SendMessageW(delays_, BM_SETCHECK, state_.ShowDelays != 0 ? BST_CHECKED : BST_UNCHECKED, 0);
    SendMessageW(failures_, BM_SETCHECK, state_.ShowFailures != 0 ? BST_CHECKED : BST_UNCHECKED, 0);
    while (reports_.empty()) {
        if (quit_ || !Pump()) {
            // Reports already queued are still handed out first. After that, each call returns a
            // close request with key code 0 at once.
            return {Report::Kind::Close, 0, 0};
        }
    }
    const Report report = reports_.front();
    reports_.pop_front();
    return report;
}

// A number is looked up as a menu item, then as a popup, then as a child control; an unknown one
// changes nothing.
void MainWindow::EnableControl(int number, bool enabled) {
    const UINT state = enabled ? MF_ENABLED : MF_GRAYED;
    if (helpTexts_.contains(number + CommandBase)) {
        EnableMenuItem(menu_, static_cast<UINT>(number + CommandBase), MF_BYCOMMAND | state);
    } else if (const auto popup = menus_.find(number); popup != menus_.end()) {
        if (const int position = PositionIn(menu_, popup->second); position >= 0) {
            EnableMenuItem(menu_, static_cast<UINT>(position), MF_BYPOSITION | state);
        }
        // Windows does not redraw the menu bar when the state of one of its popups changes.
        DrawMenuBar(hwnd_);
    } else if (const HWND window = Control(number); window != nullptr) {
        EnableWindow(window, enabled ? TRUE : FALSE);
    }
}

bool MainWindow::IsControlEnabled(int number) const {
    if (helpTexts_.contains(number + CommandBase)) {
        const UINT state =
            GetMenuState(menu_, static_cast<UINT>(number + CommandBase), MF_BYCOMMAND);
        // For a popup, GetMenuState also returns the item count in the next higher byte; the mask
        // leaves that out.
        return (state & (MF_GRAYED | MF_DISABLED)) == 0;
    }
    if (const auto popup = menus_.find(number); popup != menus_.end()) {
        const int position = PositionIn(menu_, popup->second);
        return position >= 0 && (GetMenuState(menu_, static_cast<UINT>(position), MF_BYPOSITION) &
                                 (MF_GRAYED | MF_DISABLED)) == 0;
    }
    const HWND window = Control(number);
    // A number that belongs to no control counts as disabled.
    return window != nullptr && IsWindowEnabled(window) != FALSE;
}

std::wstring MainWindow::StatusZoneText() const {
    // The low word is the length and the high word the drawing type. The buffer has one more
    // character for the ending NUL, which the resize then drops.
    const auto length = LOWORD(SendMessageW(status_, SB_GETTEXTLENGTHW, 0, 0));
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    SendMessageW(status_, SB_GETTEXTW, 0, reinterpret_cast<LPARAM>(text.data()));
    text.resize(length);
    return text;
}

void MainWindow::ShowZone(const std::wstring& text) {
    SendMessageW(status_, SB_SETTEXTW, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

void MainWindow::ShowStatusText() {
    // From here on SetStatusText writes to the status bar directly again.
    helpShown_ = false;
    ShowZone(statusText_);
}

void MainWindow::OnCommand(int id, int code) {
    if (id == IDCANCEL) {
        // Esc anywhere in the window that no control takes.
        RequestClose(false);
        return;
    }
    const int number = id - CommandBase;
    if (number == control::ShowDelaysCheck || number == control::ShowFailuresCheck) {
        if (code == BN_CLICKED) {
            // The variable first, then the report, so that the procedure sees the new state.
            const bool checked = SendMessageW(Control(number), BM_GETCHECK, 0, 0) == BST_CHECKED;
            (number == control::ShowDelaysCheck ? state_.ShowDelays : state_.ShowFailures) =
                checked ? 1 : 0;
            PostCommand(number);
        }
        return;
    }
    if (number == control::StartButton) {
        if (code == BN_CLICKED) {
            PostCommand(number);
        }
        return;
    }
    // Menu choices and accelerator keys arrive here with the same ids; unknown ids and greyed
    // items are dropped.
    if (helpTexts_.contains(id) && IsControlEnabled(number)) {
        PostCommand(number);
    }
}

void MainWindow::RequestClose(bool fromSystem) {
    // Once a close has been accepted, further requests do nothing.
    if (closing_) {
        return;
    }
    if (fromSystem && program_.KeyCode == keycode::Escape) {
        // A close from the window system is never Esc's, even when Esc was the last key
        // pressed (in the Find dialog, say, which it closed).
        program_.KeyCode = 0;
    }
    if (allowClose_ != nullptr) {
        // During a read the reader decides at once.
        if ((*allowClose_)()) {
            SetTimerPeriod(0);
            closing_ = true;
            // The window is hidden and not destroyed, because HandleEventsUntilTimer still needs
            // it to receive EndHandling.
            ShowWindow(hwnd_, SW_HIDE);
            // The handling ends once the events already waiting have been handled.
            PostMessageW(hwnd_, EndHandling, 0, 0);
        }
        return;
    }
    // Otherwise Main decides, by the key code the request carries.
    PostReport({Report::Kind::Close, 0, program_.KeyCode});
}

LRESULT CALLBACK MainWindow::Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = WindowObject(hwnd, message, lParam, &MainWindow::hwnd_);
    // Windows sends some messages, WM_GETMINMAXINFO among them, before the creation message that
    // carries the object pointer.
    if (self == nullptr) {
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
    return self->Handle(message, wParam, lParam);
}

LRESULT MainWindow::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_SIZE:
            if (list_ != nullptr && status_ != nullptr) {
                Layout();
            }
            return 0;
        case WM_COMMAND:
            OnCommand(LOWORD(wParam), HIWORD(wParam));
            return 0;
        case WM_CLOSE:
            // DefWindowProcW would destroy the window on WM_CLOSE; here it is left to RequestClose
            // and the main procedure.
            RequestClose(true);
            return 0;
        case WM_TIMER:
            // Main ignores the ticks; a tick ends the handling of a progress point.
            if ((wParam == ProgramTimer || wParam == BoundTimer) && allowClose_ != nullptr) {
                nestedDone_ = true;
            }
            return 0;
        case EndHandling:
            nestedDone_ = true;
            return 0;
        case WM_MENUSELECT: {
            const UINT flags = HIWORD(wParam);
            const auto help = helpTexts_.find(LOWORD(wParam));
            // Flags of 0xFFFF with no menu handle mean that the menu has closed. For a popup the
            // low word is a position and not a command id, so a help text found under it would be
            // the wrong one.
            if ((flags == 0xFFFF && lParam == 0) || (flags & MF_POPUP) != 0 ||
                help == helpTexts_.end()) {
                ShowStatusText();
            } else {
                helpShown_ = true;
                ShowZone(help->second);
            }
            return 0;
        }
        case WM_EXITMENULOOP:
            ShowStatusText();
            return 0;
        case WM_SETCURSOR:
            // A child's default handling offers WM_SETCURSOR to its parent first, so TRUE here
            // keeps the program's cursor over the controls too.
            if (programCursor_ != nullptr) {
                SetCursor(programCursor_);
                return TRUE;
            }
            break;
        default:
            break;
    }
    return DefWindowProcW(hwnd_, message, wParam, lParam);
}

// ---- Window

void MainWindow::SetCaption(std::string_view caption) {
    SetWindowTextW(hwnd_, DisplayText(caption).c_str());
}

void MainWindow::SetStatusText(std::string_view text) {
    // While a menu help text is shown, the new text is just remembered; ShowStatusText brings it
    // up when the menu closes.
    statusText_ = DisplayText(text);
    if (!helpShown_) {
        ShowZone(statusText_);
    }
}

void MainWindow::SetTimerPeriod(int hundredths) {
    // Stored even without a window, as HandleEventsUntilTimer reads it to tell whether ticks are
    // coming.
    timerPeriod_ = hundredths;
    if (hwnd_ == nullptr) {
        return;
    }
    if (hundredths > 0) {
        // Hundredths of a second become milliseconds, so 5 gives 50. Setting the same timer id
        // again replaces the running timer.
        SetTimer(hwnd_, ProgramTimer, static_cast<UINT>(hundredths * 10), nullptr);
    } else {
        KillTimer(hwnd_, ProgramTimer);
    }
}

void MainWindow::HandleEventsUntilTimer(const std::function<bool()>& allowClose) {
    // The pointer refers to the caller's function and is valid for this call alone, so it is
    // cleared at the end. While it is set, timer ticks end the wait and RequestClose asks the
    // reader.
    allowClose_ = &allowClose;
    nestedDone_ = false;
    // Without a running timer the wait is bounded all the same.
    const bool bounded = timerPeriod_ <= 0;
    if (bounded) {
        SetTimer(hwnd_, BoundTimer, 10, nullptr);
    }
    // Windows delivers WM_TIMER after posted messages, input and painting, so what is already
    // waiting is handled before the tick that ends the loop.
    while (!nestedDone_ && !quit_ && Pump()) {
    }
    if (bounded && hwnd_ != nullptr) {
        KillTimer(hwnd_, BoundTimer);
    }
    allowClose_ = nullptr;
}

void MainWindow::Redraw() {
    // RDW_UPDATENOW paints the window and its children before the call returns, without needing
    // the message loop.
    RedrawWindow(hwnd_, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
}

void MainWindow::SetProgramCursor(ProgramCursor cursor) {
    switch (cursor) {
        case ProgramCursor::Busy:
            programCursor_ = LoadCursorW(nullptr, IDC_WAIT);
            break;
        case ProgramCursor::Arrow:
            programCursor_ = LoadCursorW(nullptr, IDC_ARROW);
            break;
        case ProgramCursor::Cleared:
            // With no program cursor, WM_SETCURSOR goes to the default handling again, which picks
            // each window's own cursor.
            programCursor_ = nullptr;
            break;
    }
    // Applied at once, since WM_SETCURSOR comes with mouse movement and a still pointer would keep
    // its old shape. The system cursors are shared and need no destroying.
    SetCursor(programCursor_ != nullptr ? programCursor_ : LoadCursorW(nullptr, IDC_ARROW));
}

void MainWindow::Beep() {
    MessageBeep(MB_OK);
}

void MainWindow::NoticeBox(std::string_view caption, std::string_view text) {
    // Constructed before the box opens, so that the box can use the reserved memory; NextReport
    // takes the reserve again.
    const app::ReserveReleased released(reserve_);
    ShowNoticeBox(hwnd_, caption, text);
}

StopAnswer MainWindow::StopBox(std::string_view message) {
    const app::ReserveReleased released(reserve_);
    return ShowStopBox(hwnd_, message);
}

void MainWindow::EndProgramNow() {
    // The namespace is needed: the plain name would find this method and call it without end.
    win32::EndProgramNow();
}

void MainWindow::ViewQueueChanged() {
    // After CloseWindow there is no list left to show it.
    if (list_ != nullptr) {
        list_->Reload();
    }
}

// Uses list_ unchecked, as SelectedRow, SwitchOffListToolTip and PlaceOfLastListPress do, so these
// calls have to come before CloseWindow.
void MainWindow::SelectRow(RowNumber row) {
    list_->SelectRow(row);
}

RowNumber MainWindow::SelectedRow() const {
    return list_->SelectedRow();
}

void MainWindow::SwitchOffListToolTip() {
    for (HWND over : {list_->Handle(), list_->Header()}) {
        TOOLINFOW tool{};
        tool.cbSize = sizeof(tool);
        tool.hwnd = hwnd_;
        // A tool is identified by its owner window and uId, so both have to match what
        // BuildToolTips registered. The tips of the two check boxes stay.
        tool.uId = reinterpret_cast<UINT_PTR>(over);
        SendMessageW(tips_, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    }
}

ListPlace MainWindow::PlaceOfLastListPress() const {
    return list_->PlaceOfLastPress();
}

std::optional<std::string> MainWindow::AskOpenFileName(const FileDialogRequest& request) {
    return AskFileName(hwnd_, request, false);
}

std::optional<std::string> MainWindow::AskSaveFileName(const FileDialogRequest& request) {
    return AskFileName(hwnd_, request, true);
}

bool MainWindow::RunFindDialog() {
    // Cancel, Esc and a dialog that could not open all give 0, and so false.
    return GetFindStr(program_, hwnd_) == 1;
}

void MainWindow::RunAboutWindow() {
    HelpAbout(AboutShown::FromMenu, hwnd_);
}

}  // namespace quorvane::win32
