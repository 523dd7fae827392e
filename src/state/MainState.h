// SPDX-License-Identifier: MIT

#pragma once

#include <cstdint>

#include "model/DirEntry.h"
#include "model/LogEntry.h"
#include "model/LogEntryList.h"
#include "model/RecordList.h"
#include "model/RowNumber.h"
#include "model/TimeValue.h"
#include "platform/FileSystem.h"

namespace quorvane {

// Everything the main window's procedure owns for the life of the window. The routines
// (ReadLog, ApplyFilters, ...) are given this one object.
struct MainState {
    LogEntryList LogQueue;  // every entry read from the log
    // The filtered, sortable list the window shows. It refers to LogQueue's entries
    // rather than copying them; writing to it never changes LogQueue.
    LogEntryList ViewQueue;
    RecordList<DirEntry> DirQueue;  // used by the log file check only

    std::int32_t ShowDelays = 0;    // bound to the "Show delays" check box
    std::int32_t ShowFailures = 0;  // bound to the "Show failures" check box

    std::int64_t LogFileSize = 0;  // 0: the log failed to open or is empty
    // How the reader opens the log: the window has it to itself while it reads; the
    // command-line tool shares it with other readers.
    platform::AccessMode LogAccess = platform::AccessMode::ReadOnlyExclusive;
    // The last read found that the log changed while it was read: its size or time of
    // last change moved, or it was not of the size the check found. Its entries may mix
    // two states of the file. The window shows what was read; the command-line tool
    // reports the read as failed.
    bool LogChanged = false;
    // Set by the read: no line of the log had a valid tick stamp (the "Invalid file?"
    // notice).
    bool LogInvalid = false;

    // The reader's values kept from one read to the next.
    TimeValue ProgressMark;
    bool ReadAborted = false;
    bool CloseRequested = false;

    // Column sort.
    std::int16_t ClickedColumn = 0;
    std::int16_t LastSortColumn = 0;
    std::int32_t SortDescending = 0;

    RowNumber RowIndex;   // the row the rebuild and the export have reached
    RowNumber SearchRow;  // where the search stands; kept between searches
};

}  // namespace quorvane
