// SPDX-License-Identifier: MIT

#include "analyze/LoadLog.h"

#include <optional>
#include <string>
#include <utility>

#include "analyze/CommandError.h"
#include "analyze/StreamedLog.h"
#include "bootlog/CheckLogFile.h"
#include "bootlog/ReadLog.h"
#include "diskimage/ImageFiles.h"
#include "model/Cp1252.h"
#include "model/ErrorCodes.h"
#include "platform/FileProvider.h"
#include "platform/FileSystem.h"
#include "platform/posix/Paths.h"

namespace quorvane::analyze {

namespace {

constexpr std::size_t NameLength = FileNameText::Length;
constexpr std::int32_t QuietReadTime = 50;  // hundredths of a second before a bar appears
// Logs are read sharing them with other readers, so that many runs may read one log.
constexpr platform::AccessMode LogAccess = platform::AccessMode::ReadShared;
constexpr std::string_view LockedNote = " (locked by another program)";
constexpr std::string_view ChangedMessage = "File changed while it was read";
constexpr std::string_view StandardInput = "-";  // the log's name for standard input
constexpr std::string_view StandardInputFile = "/dev/stdin";

// The failure `message` of a log that could not be opened or read, saying so where it
// is another program's lock on the log that keeps it out, and what is wrong with a
// damaged disk image the log was to come from.
std::string OpenFailure(const ProgramWide& program, std::string message) {
    if (std::string image = diskimage::LastImageFailure(); !image.empty()) {
        return image;
    }
    if (message == ErrorMessage(error::AccessDenied) &&
        platform::HeldByAnotherOpen(program.LogFileName.Trimmed(), LogAccess)) {
        message += LockedNote;
    }
    return message;
}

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
    const std::string name = ProgramName(path);
    // The name as the system has it: the file actually read, in whatever case it is.
    const std::string systemPath = platform::posix::ResolveIgnoringCase(name);
    // A stream is read from memory, where it is taken whole first; standard input that
    // is a file is read as that file.
    const std::unique_ptr<StreamedLog> stream = StreamedLog::Take(path, systemPath);
    if (stream) {
        program.LogFileName.Assign(stream->Name());
    } else {
        program.LogFileName.Assign(path == StandardInput ? std::string(StandardInputFile) : name);
    }

    // The check the viewer makes before reading (CheckLogFile), keeping the reason a
    // log cannot be opened: the viewer treats every such log as missing.
    LogFacts facts;
    facts.Path = path;
    facts.Name = path == StandardInput ? name : platform::posix::ProgramNameOf(systemPath);
    // A log inside a disk image is named as the viewer's caption names it.
    if (std::string shown = platform::ProvidedShownName(name); !shown.empty()) {
        facts.Name = std::move(shown);
    }
    const LogFileSize size = MeasureLogFile(program, LogAccess);
    if (size.Failure != error::None) {
        throw CommandError(path, OpenFailure(program, ErrorMessage(size.Failure)));
    }
    facts.Size = size.Bytes;
    if (facts.Size == 0) {
        throw CommandError(path, "File is empty");
    }
    // A stream has no date of its own.
    if (!stream) {
        LogFileLookup lookup = LookUpLogFile(state, program);
        if (lookup.Failure != error::None) {
            throw CommandError(path, ErrorMessage(lookup.Failure));
        }
        if (lookup.Stamp) {
            facts.Date = std::move(lookup.Stamp->ShortDate);
            facts.Time = std::move(lookup.Stamp->ShortTime);
        }
    }

    state.LogFileSize = facts.Size;
    state.LogAccess = LogAccess;
    // A read too short to notice draws no bar: the first progress point comes later.
    state.ProgressMark = TimeValue(session.clock.TimeOfDay().Value() + QuietReadTime);
    try {
        ReadLog(session.ctx);
    } catch (const StoppedByError& stopped) {
        throw CommandError(path, OpenFailure(program, stopped.Message));
    }
    session.window.EndProgress();
    // What was read may be half of one state of the file and half of another, or not
    // the file whose size and date were taken: no result is better than a wrong one.
    if (state.LogChanged) {
        throw CommandError(path, std::string(ChangedMessage));
    }
    facts.Invalid = state.LogInvalid;
    return facts;
}

}  // namespace quorvane::analyze
