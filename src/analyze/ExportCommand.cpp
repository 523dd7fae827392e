// SPDX-License-Identifier: MIT

#include "analyze/CommandError.h"
#include "analyze/Commands.h"
#include "analyze/OutputFile.h"
#include "views/ApplyFilters.h"
#include "views/SaveAsText.h"
#include "views/SortByColumn.h"

namespace quorvane::analyze {

LogFacts ReadForCommand(Session& session, const std::string& path, const Io& io) {
    LogFacts facts = LoadLog(session, path);
    if (facts.Invalid) {
        io.Err << ProgramTitle << ": " << io.Text.FromUtf8(SafeUtf8(path))
               << ": warning: Invalid file? This file does not appear to be a valid Boot Log.\n";
    }
    return facts;
}

int RunExport(const Io& io, const ExportOptions& options) {
    Session session(io.Regional, io.Progress);
    ReadForCommand(session, options.Log, io);
    return WriteExport(io, options, session);
}

int WriteExport(const Io& io, const ExportOptions& options, Session& session) {
    // The window's steps: the check boxes, then each heading press in turn.
    const Context& ctx = session.ctx;
    session.state.ShowDelays = options.Delays ? 1 : 0;
    session.state.ShowFailures = options.Failures ? 1 : 0;
    try {
        ApplyFilters(ctx);
        for (const int column : options.Presses) {
            session.state.ClickedColumn = static_cast<std::int16_t>(column);
            SortByColumn(ctx);
        }
    } catch (const StoppedByError& stopped) {
        // The rebuild or a sort ran out of memory: the view is not the one asked for.
        throw CommandError(options.Log, stopped.Message);
    }

    // The window keeps Save As disabled for a log without entries: there is nothing to
    // write, and an output file named stays as it is.
    if (session.state.LogQueue.Count() == 0) {
        throw CommandError(options.Log, "No entries to export");
    }

    OutputFile output(options.Output, io.Out);
    if (output.Streams()) {
        // Standard output or an open descriptor: the lines as Save As writes them, as
        // they are made.
        WriteShownLines(session.state.ViewQueue,
                        [&output](std::string_view lines) { output.Write(lines); });
    } else {
        session.window.SaveAnswer = output.WriteName();
        try {
            SaveAsText(ctx);
        } catch (const StoppedByError& stopped) {
            throw CommandError(output.Subject(), stopped.Message);
        }
    }
    output.Commit();
    return ExitSame;
}

}  // namespace quorvane::analyze
