// SPDX-License-Identifier: MIT

#include "views/SaveAsText.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "files/LineFile.h"
#include "views/ValueFormats.h"

namespace quorvane {

namespace {

constexpr std::size_t NameLength = FileNameText::Length;  // SaveFileName
constexpr std::size_t EventLength = EventField::Length;
// Time, space, duration, space, event.
constexpr std::size_t TimedLength = TimeOfDayWidth + 1 + DurationWidth + 1 + EventLength;

// Writes the export line of an entry into out[0, TimedLength): a line without a time is
// the event text alone, followed here by spaces so the whole width is always written.
// `event` is the event text without its padding, which is written here. Returns the
// length of the line up to the end of that text: all after it is spaces.
std::size_t WriteExportLine(std::int64_t time, Duration duration, std::string_view event,
                            char* out) {
    char* text = out;
    if (time != 0) {
        WriteTimeOfDay(time, Zero::AsDigits, out);
        out[TimeOfDayWidth] = ' ';
        WriteDuration(duration, 2, Zero::AsDigits, out + TimeOfDayWidth + 1);
        out[TimeOfDayWidth + 1 + DurationWidth] = ' ';
        text = out + TimeOfDayWidth + 1 + DurationWidth + 1;
    }
    std::memcpy(text, event.data(), event.size());
    std::memset(text + event.size(), ' ',
                static_cast<std::size_t>(out + TimedLength - text) - event.size());
    return static_cast<std::size_t>(text - out) + event.size();
}

}  // namespace

std::string ExportLine(const LogEntry& entry) {
    std::string line(TimedLength, ' ');
    static_cast<void>(WriteExportLine(entry.Time, entry.Duration, entry.Event.View(), line.data()));
    if (entry.Time == 0) {
        line.resize(EventLength);
    }
    return line;
}

void WriteShownLines(const LogEntryList& view, const std::function<void(std::string_view)>& write) {
    constexpr std::size_t RunLength = std::size_t{1} << 16;
    std::string run;
    run.reserve(RunLength + TimedLength + 2);
    char line[TimedLength];
    const std::int64_t count = static_cast<std::int64_t>(view.Count());
    for (std::int64_t row = 1; row <= count; ++row) {
        const EntryView entry = view.At(RowNumber(row));
        const std::size_t used =
            WriteExportLine(entry.Time, entry.Duration, entry.Event.Trimmed(), line);
        // As the line file appends a record: its trailing spaces dropped, then CR LF.
        run += TrimTrailingSpaces(std::string_view(line, used));
        run += "\r\n";
        if (run.size() >= RunLength) {
            write(run);
            run.clear();
        }
    }
    if (!run.empty()) {
        write(run);
    }
}

void SaveAsText(const Context& ctx) {
    ProgramWide& program = ctx.program;
    FileDialogRequest request;
    request.Title = "Write to ASCII file...";
    request.Types = TextFileTypes();
    request.InitialName = std::string(program.SaveFileName.Trimmed());
    request.MustExist = false;
    request.ConfirmReplace = true;
    const std::optional<std::string> chosen = ctx.window.AskSaveFileName(request);
    if (!chosen || chosen->empty() || chosen->size() > NameLength) {
        return;  // cancelled, or a path the name variable cannot hold
    }
    program.SaveFileName.Assign(*chosen);

    ctx.window.SetProgramCursor(ProgramCursor::Busy);
    LineFile csv(program.LastError, program.SaveFileName, ExportRecordLength, MayCreate::Yes);
    // A file that could not be made empty is not opened either: what was written then
    // would follow its old content (an append-only file takes that).
    csv.Create();
    if (!program.LastError.IsSet()) {
        csv.Open(AccessMode::WriteShared);
    }
    if (program.LastError.IsSet()) {
        // The file could not be made: one box says why ("Access Denied", "Path Not
        // Found"), rather than "File Not Open" for every entry. Abort ends the program
        // here; Ignore ends the export, with nothing written.
        ShowStopBox(ctx.window, program.LastError.Code);
        ctx.window.SetProgramCursor(ProgramCursor::Arrow);
        return;
    }

    LogEntryList& view = ctx.state.ViewQueue;
    const std::span<char> buf = csv.Record();
    std::fill(buf.begin(), buf.end(), ' ');
    const std::int64_t count = static_cast<std::int64_t>(view.Count());  // taken once
    // The lines reach the file in large writes, some rows after they were built; a line
    // that fails is told for its own row, with the file ending at the line before it.
    // Abort ends the program here; Ignore goes on with the next entry.
    const LineFile::FailedLine failed = [&ctx](std::int64_t line) {
        ctx.state.RowIndex = RowNumber(line);  // one line per row, in order
        ShowStopBox(ctx.window, ctx.program.LastError.Code);
    };
    {
        // Read in place; the list's Buffer is not needed to build the lines.
        InPlaceReading rows(view);
        for (std::int64_t row = 1; row <= count; ++row) {
            ctx.state.RowIndex = RowNumber(row);
            const EntryView entry = rows.At(RowNumber(row));
            const std::size_t used =
                WriteExportLine(entry.Time, entry.Duration, entry.Event.Trimmed(), buf.data());
            csv.AppendQueued(failed, used);
        }
        csv.Flush(failed);
        if (count > 0) {
            ctx.state.RowIndex = RowNumber(count);
        }
        csv.Close();
    }
    if (count == 0 && program.LastError.IsSet()) {
        // No line told of a file that does not take data: say it once, rather than leave
        // the user believing an empty file was written.
        ShowStopBox(ctx.window, program.LastError.Code);
    }
    ctx.window.SetProgramCursor(ProgramCursor::Arrow);
}

}  // namespace quorvane
