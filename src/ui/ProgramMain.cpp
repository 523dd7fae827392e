// The entry point of Quorvane: the toolkit's start-up, the regional settings, Main.
#include <QApplication>

#include "model/Version.h"
#include "platform/Regional.h"
#include "state/ProgramWide.h"
#include "ui/Main.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    // The name of the installed desktop entry (packaging/), by which the desktop matches
    // the window to its menu entry and icon.
    QGuiApplication::setDesktopFileName(QString::fromLatin1(
        quorvane::DesktopAppId.data(), static_cast<qsizetype>(quorvane::DesktopAppId.size())));
    quorvane::ProgramWide program;
    program.RegionalSettings = quorvane::platform::ReadRegionalSettings();
    quorvane::ui::Main(program);
    return 0;
}
