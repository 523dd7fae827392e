#pragma once

#include <functional>

#include "state/Context.h"
#include "state/ProgramWide.h"

namespace quorvane::ui {

class MainWindow;

// What a run of Main may be given besides the program-wide values; the program uses
// the defaults, tests leave out the splash or bring their own clock.
struct MainOptions {
    bool ShowSplash = true;
    platform::Clock* Clock = nullptr;         // the system clock when null
    std::function<void(MainWindow&)> Opened;  // called once the window is open
};

// The procedure of the main window: creates the main-window state, shows the About
// splash, opens MAIN$WIN and handles its reports until the user ends the program.
void Main(ProgramWide& program);
void Main(ProgramWide& program, const MainOptions& options);

// The commands of the main window, as Main carries them out.
void Start(const Context& ctx, MainWindow& window);
void Open(const Context& ctx, MainWindow& window);

// The heading-press rule, for a plain left press on the list.
void HeadingPress(const Context& ctx, MainWindow& window);

}  // namespace quorvane::ui
