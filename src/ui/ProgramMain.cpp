// The entry point of Quorvane: the toolkit's start-up, the regional settings, Main.
#include <QApplication>

#include "platform/Regional.h"
#include "state/ProgramWide.h"
#include "ui/Main.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    quorvane::ProgramWide program;
    program.RegionalSettings = quorvane::platform::ReadRegionalSettings();
    quorvane::ui::Main(program);
    return 0;
}
