// SPDX-License-Identifier: MIT

#pragma once

#include <functional>

#include "platform/Clock.h"
#include "state/MainState.h"
#include "state/ProgramWide.h"
#include "state/Window.h"

namespace quorvane::app {

// What a window's Main adds to the procedure of the main window.
struct MainSteps {
    std::function<void()> ShowSplash;  // the About window as a splash; none when null
    std::function<void()> Opened;      // once the window is open, before its first report
    platform::Clock* Clock = nullptr;  // the system clock when null
};

// The procedure of the main window, on a window built on `state` and not shown yet: the
// working values start at 0 and spaces, the splash shows, the working directory is
// where the logs' home system keeps the boot log and bootlog.txt the log Start reads;
// the window opens with the product's name as its caption and nothing to save, and its
// reports are carried out until one ends the run (Run).
void RunMainProcedure(MainState& state, ProgramWide& program, Window& window,
                      const MainSteps& steps);

}  // namespace quorvane::app
