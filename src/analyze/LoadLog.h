// SPDX-License-Identifier: MIT

#pragma once

#include <cstdint>
#include <ostream>
#include <string>

#include "analyze/ConsoleWindow.h"
#include "model/RegionalSettings.h"
#include "platform/Clock.h"
#include "state/Context.h"

namespace quorvane::analyze {

// Everything one reading of a log needs: the main window's state, the program-wide
// values, the console window and the clock, as the viewer has them.
struct Session {
    // `progress` (standard error when it is a terminal) receives the reading's bar;
    // null for none.
    Session(const RegionalSettings& regional, std::ostream* progress);
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    MainState state;
    ProgramWide program;
    ConsoleWindow window;
    platform::SystemClock clock;
    Context ctx{state, program, window, clock};
};

// What the viewer's caption shows of a log, and its size.
struct LogFacts {
    std::string Path;  // as the user gave it (UTF-8)
    // The path of the file read, in the case its name has on disk (code page 1252); "-"
    // for standard input.
    std::string Name;
    std::int64_t Size = 0;
    std::string Date;      // the user's short date form; empty when the lookup found nothing
    std::string Time;      // the user's short time form
    bool Invalid = false;  // no valid tick stamp: the viewer's "Invalid file?" notice
};

// The file name of a path given on the command line, in the program's code page 1252.
// Throws CommandError(path, "Invalid Filename") for a name the code page cannot hold or
// longer than the program's names (128 bytes).
std::string ProgramName(const std::string& path);

// Reads the log at `path` into session.state.LogQueue with the viewer's ReadLog; "-"
// reads standard input. A pipe, FIFO or terminal is read to its end first (StreamedLog).
// A log that cannot be opened, a directory, an empty log and a log that changed while
// it was read throw CommandError with the program's own message for the failure.
LogFacts LoadLog(Session& session, const std::string& path);

}  // namespace quorvane::analyze
