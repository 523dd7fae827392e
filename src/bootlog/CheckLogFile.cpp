#include "bootlog/CheckLogFile.h"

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

void CheckLogFile(const Context& ctx) {
    MainState& state = ctx.state;
    ProgramWide& program = ctx.program;

    // The size: a file that cannot be opened, for whatever reason, counts as missing.
    LineFile logFile(program.LastError, program.LogFileName, LogRecordLength, MayCreate::No);
    logFile.Open(AccessMode::ReadOnlyExclusive);
    if (program.LastError.IsSet()) {
        state.LogFileSize = 0;
        ctx.window.Beep();
    } else {
        state.LogFileSize = logFile.ByteCount();
    }
    logFile.Close();
    if (state.LogFileSize == 0) {
        return;  // an empty file counts as missing too, without the beep
    }

    // Hidden and system files are listed too: Windows keeps its boot log hidden.
    const std::string_view name = program.LogFileName.Trimmed();
    const int listed =
        ListDirectory(state.DirQueue, name, attrib::ReadOnly | attrib::Hidden | attrib::System);
    if (listed != error::None) {
        // No memory for the file's entry: said as every such failure is, rather than
        // going on without the caption and the date check as if the file had no entry.
        // Abort ends the program here; after Ignore the read goes ahead.
        ShowStopBox(ctx.window, listed);
    }
    if (state.DirQueue.Count() == 0) {
        return;
    }
    // The queue holds an entry, so row 1 is there.
    static_cast<void>(state.DirQueue.Get(RowNumber(1)));
    const DirEntry& file = state.DirQueue.Buffer;
    const std::string date = FormatShortDate(file.Date, program.RegionalSettings);

    std::string caption(ProductName);
    caption += " (";
    // A log inside a disk image is named by the image and its path there.
    const std::string shown = platform::ProvidedShownName(name);
    caption += shown.empty() ? LowerAscii(name) : shown;
    caption += ' ';
    caption += date;
    caption += ' ';
    caption += FormatShortTime(file.Time, program.RegionalSettings);
    caption += ')';
    ctx.window.SetCaption(caption);

    if (ctx.clock.Today() != file.Date) {
        std::string text(name);
        text += " is dated ";
        text += date;
        text += NewLogAdvice;
        ctx.window.NoticeBox("File is not current", text);
    }

    state.DirQueue.Clear();
}

}  // namespace quorvane
