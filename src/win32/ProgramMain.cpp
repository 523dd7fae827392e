// SPDX-License-Identifier: MIT

// The entry point of Quorvane on Windows: the regional settings, then Main.
#include "platform/Regional.h"
#include "state/ProgramWide.h"
#include "win32/Main.h"
#include "win32/WinApi.h"

int WINAPI wWinMain(HINSTANCE /*instance*/, HINSTANCE /*previous*/, PWSTR /*command*/,
                    int /*show*/) {
    quorvane::ProgramWide program;
    program.RegionalSettings = quorvane::platform::ReadRegionalSettings();
    quorvane::win32::Main(program);
    return 0;
}
