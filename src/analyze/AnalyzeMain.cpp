// SPDX-License-Identifier: MIT

// The entry point of quorvane-analyze: the terminal's character set (also that of the
// names of files), the regional settings (read once), then the command.
#include <unistd.h>

#include <clocale>
#include <iostream>

#include "analyze/Analyze.h"
#include "analyze/OutputFile.h"
#include "platform/FileSystem.h"
#include "platform/Regional.h"

int main(int argc, char** argv) {
    quorvane::analyze::InstallSignalCleanup();
    // Before any other thread starts, so no call can race the change.
    std::setlocale(LC_CTYPE, "");  // NOLINT(concurrency-mt-unsafe)
    // Names typed in the terminal are in its character set, as the files' names are.
    quorvane::platform::UseLocaleFileNames();
    const quorvane::analyze::TerminalText text(quorvane::analyze::TerminalText::LocaleCodeset());
    const quorvane::RegionalSettings regional = quorvane::platform::ReadRegionalSettings();
    const int status = quorvane::analyze::RunAnalyze(argc, argv, std::cout, std::cerr,
                                                     ::isatty(STDERR_FILENO) == 1, text, regional);
    std::cout.flush();
    return status;
}
