// SPDX-License-Identifier: MIT

#include "bootlog/CheckLogFile.h"

#include <optional>
#include <string>

#include "bootlog/ListDirectory.h"
#include "files/LineFile.h"
#include "model/ErrorCodes.h"
#include "model/FixedText.h"
#include "model/NewLogAdvice.h"
#include "model/ShortDateTime.h"
#include "model/Version.h"
#include "platform/FileProvider.h"

namespace quorvane {

LogFileSize MeasureLogFile(ProgramWide& program, AccessMode access) {
    LineFile logFile(program.LastError, program.LogFileName, LogRecordLength, MayCreate::No);
    logFile.Open(access);
    LogFileSize size;
    if (program.LastError.IsSet()) {
        size.Failure = program.LastError.Code;
    } else {
        size.Bytes = logFile.ByteCount();
    }
    logFile.Close();
    return size;
}

LogFileLookup LookUpLogFile(MainState& state, const ProgramWide& program) {
    LogFileLookup lookup;
    lookup.Failure = ListDirectory(state.DirQueue, program.LogFileName.Trimmed(),
                                   attrib::ReadOnly | attrib::Hidden | attrib::System);
    if (state.DirQueue.Count() > 0) {
        const DirEntry& file = state.DirQueue.At(RowNumber(1));
        lookup.Stamp = LogFileStamp{file.Date, FormatShortDate(file.Date, program.RegionalSettings),
                                    FormatShortTime(file.Time, program.RegionalSettings)};
    }
    state.DirQueue.Clear();
    return lookup;
}

void CheckLogFile(const Context& ctx) {
    MainState& state = ctx.state;
    ProgramWide& program = ctx.program;

    // The size: a file that cannot be opened, for whatever reason, counts as missing.
    const LogFileSize size = MeasureLogFile(program, AccessMode::ReadOnlyExclusive);
    state.LogFileSize = size.Bytes;
    if (size.Failure != error::None) {
        ctx.window.Beep();
    }
    if (state.LogFileSize == 0) {
        return;  // an empty file counts as missing too, without the beep
    }

    const LogFileLookup lookup = LookUpLogFile(state, program);
    if (lookup.Failure != error::None) {
        // No memory for the file's entry: said as every such failure is, rather than
        // going on without the caption and the date check as if the file had no entry.
        // Abort ends the program here; after Ignore the read goes ahead.
        ShowStopBox(ctx.window, lookup.Failure);
    }
    if (!lookup.Stamp) {
        return;
    }
    const std::string_view name = program.LogFileName.Trimmed();
    std::string caption(ProductName);
    caption += " (";
    // A log inside a disk image is named by the image and its path there.
    const std::string shown = platform::ProvidedShownName(name);
    caption += shown.empty() ? LowerAscii(name) : shown;
    caption += ' ';
    caption += lookup.Stamp->ShortDate;
    caption += ' ';
    caption += lookup.Stamp->ShortTime;
    caption += ')';
    ctx.window.SetCaption(caption);

    if (ctx.clock.Today() != lookup.Stamp->Date) {
        std::string text(name);
        text += " is dated ";
        text += lookup.Stamp->ShortDate;
        text += NewLogAdvice;
        ctx.window.NoticeBox("File is not current", text);
    }
}

}  // namespace quorvane
