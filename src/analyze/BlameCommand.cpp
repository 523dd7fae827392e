// SPDX-License-Identifier: MIT

#include "analyze/Commands.h"
#include "analyze/JsonWriter.h"
#include "analyze/Steps.h"

namespace quorvane::analyze {

// Reads one log into a session and writes its slowest steps, as JSON or as one line of text each;
// the session must outlive WriteBlame, which takes the session's entries by reference.
int RunBlame(const Io& io, const std::string& log, std::size_t count, bool json) {
    Session session(io.Regional, io.Progress);
    ReadForCommand(session, log, io);
    return WriteBlame(io, log, session.state.LogQueue, count, json);
}

int WriteBlame(const Io& io, const std::string& log, const LogEntryList& entries, std::size_t count,
               bool json, std::size_t threads) {
    const std::vector<Step> steps = Slowest(entries, count, threads);
    if (json) {
        JsonWriter out(io.Out);
        out.BeginObject();
        out.Key("log").String(log);
        out.Key("steps");
        WriteSteps(out, steps);
        out.EndObject();
        out.Finish();
        return ExitSame;
    }
    for (const Step& step : steps) {
        io.Out << StepLine(*step.Entry, io.Text) << '\n';
    }
    // This status is not yet final: RunCommand then flushes io.Out and returns ExitError instead
    // if the stream has failed.
    return ExitSame;
}

}  // namespace quorvane::analyze
