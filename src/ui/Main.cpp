// SPDX-License-Identifier: MIT

#include "ui/Main.h"

#include <QApplication>

#include "app/Commands.h"
#if QUORVANE_DISK_IMAGES
#include "diskimage/ImageFiles.h"
#endif
#include "model/NewLogAdvice.h"
#include "model/Version.h"
#include "platform/FileSystem.h"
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
    // The working values start at 0 and spaces; the names are cleared once per run.
    program.LogFileName = FileNameText();
    program.SaveFileName = FileNameText();
    state->SearchRow = RowNumber(0);

    // The About window as a splash; start-up goes on once it has closed.
    if (options.ShowSplash) {
        HelpAbout(AboutShown::AsSplash);
    }
    // Where the logs' home system keeps the boot log; elsewhere this fails, silently,
    // and the current directory stays.
    static_cast<void>(platform::SetWorkingDirectory("C:\\"));
    // The log Start reads until Open names another.
    program.LogFileName.Assign("bootlog.txt");
    // The window shown with the product's name as its caption; nothing to save yet.
    window->Open();
    window->SetCaption(ProductName);
    window->EnableControl(control::SaveAsItem, false);
    window->EnableControl(control::OpenPreviousItem, false);
    if (options.Opened) {
        options.Opened(*window);
    }
    // A log named on the command line is read as if chosen in Open, now that the splash
    // has closed and the window is open.
    if (options.File) {
        window->OpenNamedLog(*options.File);
    }

    platform::SystemClock systemClock;
    const Context ctx{*state, program, *window,
                      options.Clock != nullptr ? *options.Clock : systemClock};

    app::Run(ctx);
    window.reset();
    state.reset();

    qApp->removeEventFilter(&keyCodes);
    QApplication::setQuitOnLastWindowClosed(quitOnClose);
}

}  // namespace quorvane::ui
