#include "ui/GetFindStr.h"

#include <QEventLoop>

#include "model/FixedText.h"
#include "ui/FindWindow.h"

namespace quorvane::ui {

int GetFindStr(ProgramWide& program, QWidget* mainWindow) {
    FindWindow dialog(program.FindText, program.FindDirection, program.MatchCase, mainWindow);
    FixedText<20> savedFindText;  // 20 spaces until the dialog has opened
    int result = 0;

    QEventLoop loop;
    bool ended = false;
    const auto endLoop = [&] {
        ended = true;
        loop.quit();
    };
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
            endLoop();
        } else if (control == FindWindow::CancelButton) {
            program.FindText = savedFindText;
            endLoop();
        }
    };
    // A close request (Esc) restores nothing; the result stays 0.
    dialog.onCloseRequest = endLoop;

    dialog.Open();
    if (!ended) {
        loop.exec();
    }
    dialog.CloseWindow();
    return result;
}

}  // namespace quorvane::ui
