#pragma once

#include <cstdint>

#include "model/DirEntry.h"
#include "model/LogEntry.h"
#include "model/RecordList.h"
#include "model/RowNumber.h"
#include "model/TimeValue.h"

namespace quorvane {

// Everything the main window's procedure owns for the life of the window. The routines
// (ReadLog, ApplyFilters, ...) are given this one object.
struct MainState {
    RecordList<LogEntry> LogQueue;  // every entry read from the log
    // The filtered, sortable list the window shows. It refers to LogQueue's entries
    // rather than copying them; writing to it never changes LogQueue.
    RecordList<LogEntry> ViewQueue;
    RecordList<DirEntry> DirQueue;  // used by the log file check only

    std::int32_t ShowDelays = 0;    // bound to the "Show delays" check box
    std::int32_t ShowFailures = 0;  // bound to the "Show failures" check box

    std::int64_t LogFileSize = 0;  // 0: the log failed to open or is empty

    // The reader's values kept from one read to the next.
    TimeValue ProgressMark;
    bool ReadAborted = false;
    bool CloseRequested = false;

    // Column sort.
    std::int16_t ClickedColumn = 0;
    std::int16_t LastSortColumn = 0;
    std::int32_t SortDescending = 0;

    RowNumber RowIndex;   // walking position of the rebuild and the export
    RowNumber SearchRow;  // where the search stands; kept between searches
};

}  // namespace quorvane
