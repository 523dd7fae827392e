// SPDX-License-Identifier: MIT

#include "win32/Main.h"

#include <memory>

#include "app/MainProcedure.h"
#include "win32/AboutWindow.h"
#include "win32/KeyCodes.h"
#include "win32/MainWindow.h"

namespace quorvane::win32 {

void Main(ProgramWide& program, const MainOptions& options) {
    const KeyCodeHook keyCodes(program);

    // The lists, and the window built from its layout, not shown yet.
    auto state = std::make_unique<MainState>();
    auto window = std::make_unique<MainWindow>(*state, program);
    app::MainSteps steps;
    if (options.ShowSplash) {
        steps.ShowSplash = [] { HelpAbout(AboutShown::AsSplash, nullptr); };
    }
    if (options.Opened) {
        steps.Opened = [&] { options.Opened(*window); };
    }
    steps.Clock = options.Clock;
    app::RunMainProcedure(*state, program, *window, steps);
    window.reset();
    state.reset();
}

}  // namespace quorvane::win32
