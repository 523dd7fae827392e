#include "analyze/LoadLog.h"

#include "analyze/CommandError.h"
#include "bootlog/ListDirectory.h"
#include "bootlog/ReadLog.h"
#include "files/LineFile.h"
#include "model/Cp1252.h"
#include "views/ValueFormats.h"

namespace quorvane::analyze {

namespace {

constexpr std::size_t NameLength = FileNameText::Length;
constexpr std::int32_t QuietReadTime = 50;  // hundredths of a second before a bar appears
constexpr std::string_view InvalidCaption = "Invalid file?";

}  // namespace

Session::Session(const RegionalSettings& regional, std::ostream* progress) : window(progress) {
    program.RegionalSettings = regional;
}

std::string ProgramName(const std::string& path) {
    std::string name = Utf8ToCp1252(path);
    if (path.empty() || name.size() > NameLength || Cp1252ToUtf8(name) != path) {
        throw CommandError(path, ErrorMessage(error::InvalidFilename));
    }
    return name;
}

LogFacts LoadLog(Session& session, const std::string& path) {
    MainState& state = session.state;
    ProgramWide& program = session.program;
    program.LogFileName.Assign(ProgramName(path));

    // The check the viewer makes before reading (CheckLogFile), keeping the reason a
    // log cannot be opened: the viewer treats every such log as missing.
    LogFacts facts;
    facts.Path = path;
    {
        LineFile log(program.LastError, program.LogFileName, LogRecordLength, MayCreate::No);
        log.Open(AccessMode::ReadOnlyExclusive);
        if (program.LastError.IsSet()) {
            throw CommandError(path, program.LastError.Message());
        }
        facts.Size = log.ByteCount();
        log.Close();
    }
    if (facts.Size == 0) {
        throw CommandError(path, "File is empty");
    }
    const std::string_view name = program.LogFileName.Trimmed();
    facts.Name = LowerAscii(name);
    const int listed =
        ListDirectory(state.DirQueue, name, attrib::ReadOnly | attrib::Hidden | attrib::System);
    if (listed != error::None) {
        throw CommandError(path, ErrorMessage(listed));
    }
    if (state.DirQueue.Count() > 0) {
        const DirEntry& file = state.DirQueue.At(RowNumber(1));
        facts.Date = FormatShortDate(file.Date, program.RegionalSettings);
        facts.Time = FormatShortTime(file.Time, program.RegionalSettings);
    }
    state.DirQueue.Clear();

    state.LogFileSize = facts.Size;
    // A read too short to notice draws no bar: the first progress point comes later.
    state.ProgressMark = TimeValue(session.clock.TimeOfDay().Value() + QuietReadTime);
    try {
        ReadLog(session.ctx);
    } catch (const StoppedByError& stopped) {
        throw CommandError(path, stopped.Message);
    }
    session.window.EndProgress();
    for (const ConsoleWindow::Notice& notice : session.window.Notices) {
        facts.Invalid = facts.Invalid || notice.Caption == InvalidCaption;
    }
    return facts;
}

}  // namespace quorvane::analyze
