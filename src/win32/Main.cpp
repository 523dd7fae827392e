// SPDX-License-Identifier: MIT

#include "win32/Main.h"

#include <memory>

#include "app/Commands.h"
#include "model/NewLogAdvice.h"
#include "model/Version.h"
#include "platform/FileSystem.h"
#include "win32/AboutWindow.h"
#include "win32/KeyCodes.h"
#include "win32/MainWindow.h"

namespace quorvane::win32 {

void Main(ProgramWide& program, const MainOptions& options) {
    const KeyCodeHook keyCodes(program);

    // The lists, and the window built from its layout, not shown yet.
    auto state = std::make_unique<MainState>();
    auto window = std::make_unique<MainWindow>(*state, program);
    // The working values start at 0 and spaces; the names are cleared once per run.
    program.LogFileName = FileNameText();
    program.SaveFileName = FileNameText();
    state->SearchRow = RowNumber(0);

    // The About window as a splash; start-up goes on once it has closed.
    if (options.ShowSplash) {
        HelpAbout(AboutShown::AsSplash, nullptr);
    }
    // Where the logs' home system keeps the boot log; when that fails, silently, the
    // current directory stays.
    static_cast<void>(platform::SetWorkingDirectory("C:\\"));
    program.LogFileName.Assign("bootlog.txt");
    window->Open();
    window->SetCaption(ProductName);
    window->EnableControl(control::SaveAsItem, false);
    if (options.Opened) {
        options.Opened(*window);
    }

    platform::SystemClock systemClock;
    const Context ctx{*state, program, *window,
                      options.Clock != nullptr ? *options.Clock : systemClock};
    app::Run(ctx);
    window.reset();
    state.reset();
}

}  // namespace quorvane::win32
