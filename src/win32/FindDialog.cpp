// SPDX-License-Identifier: MIT

#include "win32/FindDialog.h"

#include <array>
#include <string>

#include "model/FixedText.h"
#include "win32/Resources.h"
#include "win32/Units.h"
#include "win32/WideText.h"
#include "win32/WindowObject.h"

namespace quorvane::win32 {

namespace {

// Runs the modal search dialog and keeps the program-wide search settings in step with its
// controls. GetFindStr owns a FindRun on its stack and passes its address to FindProcedure, which
// fills the controls in OpenDialog and sends control notifications to OnCommand. The radios and
// the check box write their setting at each click, while the entry's text is stored when it loses
// the focus or a button is pressed. The closing flag, set in End, stops focus changes during the
// shutdown from storing the text once more.
constexpr int EntryLength = 20;
constexpr std::array<std::string_view, 2> RadioValues = {"Up", "Down"};

// What one run of the dialog works on.
struct FindRun {
    // Held by reference, so clicks change the caller's settings while the dialog is still open,
    // and neither Cancel nor Esc takes back a changed direction or case setting.
    ProgramWide& program;
    HWND mainWindow;
    // FindText as it stood once OpenDialog had filled the controls; the Cancel button puts it
    // back.
    SearchText savedFindText;
    // The last entry text that fitted the code page; OnEntry returns to it when a typed or pasted
    // character does not fit.
    std::wstring lastGoodText;
    bool closing = false;
    int result = 0;
};

// Text the code page cannot hold reads as empty here. OnEntry replaces such text as soon as it
// changes.
std::string EntryText(HWND dialog) {
    return Cp1252Of(WindowText(GetDlgItem(dialog, FIND_ENTRY))).value_or(std::string());
}

void StoreEntryText(HWND dialog, FindRun& run) {
    if (!run.closing) {
        run.program.FindText.Assign(EntryText(dialog));
    }
}

// The flag has to be set before EndDialog: the entry may lose the focus while the dialog closes,
// and its EN_KILLFOCUS would then overwrite the text that Cancel has just restored.
void End(HWND dialog, FindRun& run, int result) {
    run.closing = true;
    run.result = result;
    EndDialog(dialog, result);
}

// The prompt, the radios and the check box take their natural sizes in the dialog's font.
void SizeNaturally(HWND dialog) {
    const auto font = reinterpret_cast<HFONT>(SendMessageW(dialog, WM_GETFONT, 0, 0));
    const DialogUnits units(font);
    for (const int id : {FIND_PROMPT, FIND_UP, FIND_DOWN, FIND_MATCH_CASE}) {
        const HWND control = GetDlgItem(dialog, id);
        const std::wstring text = WindowText(control);
        const SIZE size =
            id == FIND_PROMPT ? units.TextSize(text, font) : units.CheckBoxSize(text, font);
        // The controls keep their template positions and change size alone.
        SetWindowPos(control, nullptr, 0, 0, size.cx, size.cy,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

// Both buttons are set each time, so a direction that matches neither radio (-1) leaves both
// unchecked.
void ShowDirection(HWND dialog, std::string_view direction) {
    const int showing = RadioShowing(direction);
    CheckDlgButton(dialog, FIND_UP, showing == 0 ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dialog, FIND_DOWN, showing == 1 ? BST_CHECKED : BST_UNCHECKED);
}

void EnableFindNext(HWND dialog, bool enabled) {
    const HWND button = GetDlgItem(dialog, FIND_NEXT);
    // A disabled button that kept the focus would leave the keyboard without a working control, so
    // the focus moves to the entry first. TRUE says that the WPARAM is a window handle and not a
    // direction.
    if (!enabled && GetFocus() == button) {
        SendMessageW(dialog, WM_NEXTDLGCTL,
                     reinterpret_cast<WPARAM>(GetDlgItem(dialog, FIND_ENTRY)), TRUE);
    }
    EnableWindow(button, enabled ? TRUE : FALSE);
}

// The opening report: the controls from the search settings, the dialog over the main
// window, and Find Next only with a text.
void OpenDialog(HWND dialog, FindRun& run) {
    SizeNaturally(dialog);
    const HWND entry = GetDlgItem(dialog, FIND_ENTRY);
    SendMessageW(entry, EM_LIMITTEXT, EntryLength, 0);
    // Set before the entry's text, because filling the entry can raise EN_CHANGE, and OnEntry
    // relies on this value.
    run.lastGoodText = WideOf(run.program.FindText.Trimmed());
    SetWindowTextW(entry, run.lastGoodText.c_str());
    ShowDirection(dialog, run.program.FindDirection.View());
    CheckDlgButton(dialog, FIND_MATCH_CASE,
                   run.program.MatchCase != 0 ? BST_CHECKED : BST_UNCHECKED);
    if (run.mainWindow != nullptr) {
        RECT main{};
        GetWindowRect(run.mainWindow, &main);
        const int offset = FindDialogOffset();
        SetWindowPos(dialog, nullptr, main.left + offset, main.top + offset, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER);
    }
    run.savedFindText = run.program.FindText;
    EnableFindNext(dialog, !run.savedFindText.IsBlank());
    // The whole text is selected, so that typing replaces the previous search.
    SendMessageW(entry, EM_SETSEL, 0, -1);
    SetFocus(entry);
}

// A change of the entry's text, or the entry losing the focus.
void OnEntry(HWND dialog, FindRun& run, int code) {
    if (code == EN_CHANGE && !run.closing) {
        const HWND entry = GetDlgItem(dialog, FIND_ENTRY);
        const std::wstring text = WindowText(entry);
        // Only characters of the code page: any other could match nothing.
        if (!Cp1252Of(text)) {
            // Setting the text can raise EN_CHANGE again; that nested call finds text that fits
            // and ends there, so the two do not loop. The caret then goes to the end, as setting
            // the text moves it to the start.
            SetWindowTextW(entry, run.lastGoodText.c_str());
            const auto end = static_cast<LPARAM>(run.lastGoodText.size());
            SendMessageW(entry, EM_SETSEL, static_cast<WPARAM>(end), end);
            return;
        }
        run.lastGoodText = text;
        EnableFindNext(dialog, !TrimTrailingSpaces(EntryText(dialog)).empty());
    } else if (code == EN_KILLFOCUS) {
        StoreEntryText(dialog, run);
    }
}

// A command from one of the dialog's controls; false for one it does not handle.
bool OnCommand(HWND dialog, FindRun& run, int id, int code) {
    switch (id) {
        case FIND_ENTRY:
            OnEntry(dialog, run, code);
            return true;
        case FIND_UP:
        case FIND_DOWN:
            if (code == BN_CLICKED) {
                // The index relies on FIND_DOWN being FIND_UP + 1: FIND_UP gives 0, "Up", and
                // FIND_DOWN gives 1, "Down".
                run.program.FindDirection.Assign(
                    RadioValues[static_cast<std::size_t>(id - FIND_UP)]);
            }
            return true;
        case FIND_MATCH_CASE:
            if (code == BN_CLICKED) {
                run.program.MatchCase =
                    IsDlgButtonChecked(dialog, FIND_MATCH_CASE) == BST_CHECKED ? 1 : 0;
            }
            return true;
        case IDOK:  // Enter: the default button, while it is enabled
        case FIND_NEXT:
            // Both ids pass the same check, so Enter cannot start a search while the button is
            // disabled for a blank text.
            if (IsWindowEnabled(GetDlgItem(dialog, FIND_NEXT)) != FALSE) {
                // Any press stores the entry's text, whether the focus moved or not.
                StoreEntryText(dialog, run);
                End(dialog, run, 1);
            }
            return true;
        case FIND_CANCEL:
            StoreEntryText(dialog, run);
            run.program.FindText = run.savedFindText;
            End(dialog, run, 0);
            return true;
        case IDCANCEL:  // Esc: a close request, which restores nothing
            // Text typed since the entry last lost the focus is dropped, while text stored by an
            // earlier focus change stays.
            End(dialog, run, 0);
            return true;
        default:
            return false;
    }
}

INT_PTR CALLBACK FindProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* run = DialogRun<FindRun>(dialog, message, lParam);
    switch (message) {
        case WM_INITDIALOG:
            OpenDialog(dialog, *run);
            return FALSE;  // the focus is set
        case WM_COMMAND:
            // Control notifications can arrive before WM_INITDIALOG has brought the run's address.
            if (run == nullptr) {
                return FALSE;
            }
            return OnCommand(dialog, *run, LOWORD(wParam), HIWORD(wParam)) ? TRUE : FALSE;
        default:
            return FALSE;
    }
}

}  // namespace

// The comparison respects case. "Up  " is trimmed and equals "Up", giving 0; "Do" equals neither
// but begins "Down", giving 1; "down" and "Downward" give -1.
int RadioShowing(std::string_view direction) {
    const std::string_view text = TrimTrailingSpaces(direction);
    const int last = static_cast<int>(RadioValues.size()) - 1;
    for (int i = last; i >= 0; --i) {
        if (RadioValues[static_cast<std::size_t>(i)] == text) {
            return i;
        }
    }
    // Any value begins with an empty text, so without this exit a blank direction would show
    // "Down".
    if (text.empty()) {
        return -1;
    }
    for (int i = last; i >= 0; --i) {
        if (RadioValues[static_cast<std::size_t>(i)].starts_with(text)) {
            return i;
        }
    }
    return -1;
}

int FindDialogOffset() {
    return GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYBORDER);
}

int GetFindStr(ProgramWide& program, HWND mainWindow) {
    // The run can live on the stack because DialogBoxParamW returns after the dialog has ended. If
    // the dialog cannot be created, the result stays 0, the same as a cancel.
    FindRun run{program, mainWindow, {}, {}, false, 0};
    DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(QUORVANE_FIND_DIALOG), mainWindow,
                    FindProcedure, reinterpret_cast<LPARAM>(&run));
    return run.result;
}

}  // namespace quorvane::win32
