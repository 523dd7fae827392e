// The entry point of Quorvane: the toolkit's start-up, the regional settings, Main.
#include <QApplication>

#include "platform/Regional.h"
#include "state/ProgramWide.h"
#include "ui/Main.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    // The name of the installed desktop entry (packaging/), by which the desktop matches
    // the window to its menu entry and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("example.quorvane.Quorvane"));
    quorvane::ProgramWide program;
    program.RegionalSettings = quorvane::platform::ReadRegionalSettings();
    quorvane::ui::Main(program);
    return 0;
}
