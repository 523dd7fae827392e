// SPDX-License-Identifier: MIT

#include "ui/Main.h"

#include <QApplication>

#include "app/MainProcedure.h"
#if QUORVANE_DISK_IMAGES
#include "diskimage/ImageFiles.h"
#endif
#include "ui/HelpAbout.h"
#include "ui/KeyCodes.h"
#include "ui/Look.h"
#include "ui/MainWindow.h"

namespace quorvane::ui {

void Main(ProgramWide& program) {
    Main(program, MainOptions());
}

void Main(ProgramWide& program, const MainOptions& options) {
    ApplyProgramLook();
#if QUORVANE_DISK_IMAGES
    // A log may be opened from a virtual machine's disk image.
    diskimage::InstallImageFiles();
#endif
    // The windows come and go under Main's control; closing the last one must not end
    // the run behind its back.
    const bool quitOnClose = QApplication::quitOnLastWindowClosed();
    QApplication::setQuitOnLastWindowClosed(false);
    KeyCodeFilter keyCodes(program);
    qApp->installEventFilter(&keyCodes);

    // The lists, and the window built from its layout, not shown yet.
    auto state = std::make_unique<MainState>();
    auto window = std::make_unique<MainWindow>(*state, program);
    app::MainSteps steps;
    if (options.ShowSplash) {
        steps.ShowSplash = [] { HelpAbout(AboutShown::AsSplash); };
    }
    steps.Opened = [&] {
        if (options.Opened) {
            options.Opened(*window);
        }
        // A log named on the command line is read as if chosen in Open, now that the
        // splash has closed and the window is open.
        if (options.File) {
            window->OpenNamedLog(*options.File);
        }
    };
    steps.Clock = options.Clock;
    app::RunMainProcedure(*state, program, *window, steps);
    window.reset();
    state.reset();

    qApp->removeEventFilter(&keyCodes);
    QApplication::setQuitOnLastWindowClosed(quitOnClose);
}

}  // namespace quorvane::ui
