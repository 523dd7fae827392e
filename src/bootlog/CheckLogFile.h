// SPDX-License-Identifier: MIT

#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "model/DayNumber.h"
#include "model/ErrorCodes.h"
#include "platform/FileSystem.h"
#include "state/Context.h"

namespace quorvane {

// What opening the log named by LogFileName found: its size, or the code of the failure
// that kept it from opening (the size is then 0).
struct LogFileSize {
    std::int64_t Bytes = 0;
    int Failure = error::None;
};

// Opens the log named by LogFileName with `access` to learn its size, and closes it again.
LogFileSize MeasureLogFile(ProgramWide& program, platform::AccessMode access);

// The date of the log's last change, and it and the time of day in the user's short forms.
struct LogFileStamp {
    DayNumber Date;
    std::string ShortDate;
    std::string ShortTime;
};

// What the lookup of the log's directory entry found: the listing's code (not 0 when
// there was no memory for the entry), and the stamp of the entry, if one was listed.
struct LogFileLookup {
    int Failure = error::None;
    std::optional<LogFileStamp> Stamp;
};

// Looks up the directory entry of the log named by LogFileName (hidden and system files
// are listed too: Windows keeps its boot log hidden). DirQueue holds the lookup and is
// left empty.
LogFileLookup LookUpLogFile(MainState& state, const ProgramWide& program);

// Learns the size of the log named by LogFileName (LogFileSize, 0 when it cannot be
// opened or is empty), puts its name, date and time in the caption and warns when it
// was not written today.
void CheckLogFile(const Context& ctx);

}  // namespace quorvane
