// SPDX-License-Identifier: MIT

#include "ui/GetFindStr.h"

#include "model/FixedText.h"
#include "ui/FindWindow.h"

namespace quorvane::ui {

int GetFindStr(ProgramWide& program, QWidget* mainWindow) {
    FindWindow dialog(program.FindText, program.FindDirection, program.MatchCase, mainWindow);
    SearchText savedFindText;  // 20 spaces until the dialog has opened
    int result = 0;

    dialog.onOpened = [&] {
        savedFindText = program.FindText;
        if (savedFindText.IsBlank()) {
            dialog.EnableControl(FindWindow::FindNextButton, false);
        }
    };
    dialog.onChange = [&](int control) {
        if (control == FindWindow::FindTextEntryControl) {
            const bool hasText = !TrimTrailingSpaces(dialog.EntryText()).empty();
            dialog.EnableControl(FindWindow::FindNextButton, hasText);
        }
    };
    dialog.onCommand = [&](int control) {
        if (control == FindWindow::FindNextButton) {
            // The button took the focus before the press, so FindText holds the entry's text.
            result = 1;
            dialog.EndLoop();
        } else if (control == FindWindow::CancelButton) {
            program.FindText = savedFindText;
            dialog.EndLoop();
        }
    };
    // A close request (Esc) restores nothing; the result stays 0.
    dialog.onCloseRequest = [&dialog] { dialog.EndLoop(); };

    dialog.RunModal();
    return result;
}

}  // namespace quorvane::ui
