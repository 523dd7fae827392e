// SPDX-License-Identifier: MIT

#pragma once

#include <QString>

#include <functional>
#include <optional>

#include "platform/Clock.h"
#include "state/ProgramWide.h"

namespace quorvane::ui {

class MainWindow;

// What a run of Main may be given besides the program-wide values; the program uses
// the defaults, tests leave out the splash or bring their own clock.
struct MainOptions {
    bool ShowSplash = true;
    platform::Clock* Clock = nullptr;         // the system clock when null
    std::function<void(MainWindow&)> Opened;  // called once the window is open
    // The log named on the command line, as a full path: read as if chosen in Open.
    std::optional<QString> File;
};

// The procedure of the main window: creates the main-window state, shows the About
// splash, opens MAIN$WIN and handles its reports until the user ends the program.
void Main(ProgramWide& program);
void Main(ProgramWide& program, const MainOptions& options);

}  // namespace quorvane::ui
