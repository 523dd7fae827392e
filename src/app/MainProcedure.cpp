// SPDX-License-Identifier: MIT

#include "app/MainProcedure.h"

#include "app/Commands.h"
#include "model/Version.h"
#include "platform/FileSystem.h"
#include "state/Context.h"

namespace quorvane::app {

void RunMainProcedure(MainState& state, ProgramWide& program, Window& window,
                      const MainSteps& steps) {
    // The working values start at 0 and spaces; the names are cleared once per run.
    program.LogFileName = FileNameText();
    program.SaveFileName = FileNameText();
    state.SearchRow = RowNumber(0);

    // Start-up goes on once the splash has closed.
    if (steps.ShowSplash) {
        steps.ShowSplash();
    }
    // Where the logs' home system keeps the boot log; elsewhere this fails, silently,
    // and the current directory stays.
    static_cast<void>(platform::SetWorkingDirectory("C:\\"));
    // The log Start reads until Open names another.
    program.LogFileName.Assign("bootlog.txt");
    // The window shown with the product's name as its caption; nothing to save yet.
    window.Open();
    window.SetCaption(ProductName);
    window.EnableControl(control::SaveAsItem, false);
    window.EnableControl(control::OpenPreviousItem, false);
    if (steps.Opened) {
        steps.Opened();
    }

    platform::SystemClock systemClock;
    const Context ctx{state, program, window, steps.Clock != nullptr ? *steps.Clock : systemClock};
    Run(ctx);
}

}  // namespace quorvane::app
