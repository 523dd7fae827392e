// SPDX-License-Identifier: MIT

#include "analyze/Chart.h"
#include "analyze/Commands.h"
#include "analyze/OutputFile.h"
#include "analyze/Steps.h"
#include "model/Cp1252.h"

namespace quorvane::analyze {

// The session owns the log entries, which WritePlot takes by reference, so it has to live until
// the chart is written.
int RunPlot(const Io& io, const std::string& log, std::size_t maxBars,
            const std::optional<std::string>& output) {
    Session session(io.Regional, io.Progress);
    const LogFacts facts = ReadForCommand(session, log, io);
    return WritePlot(io, facts, session.state.LogQueue, maxBars, output);
}

int WritePlot(const Io& io, const LogFacts& facts, const LogEntryList& entries, std::size_t maxBars,
              const std::optional<std::string>& output) {
    const ChartPlan plan = PlanChart(entries, maxBars);

    std::string title = "Boot chart of " + DisplayUtf8(facts.Name);
    // An empty date means that the lookup found nothing, so the time is left out too.
    if (!facts.Date.empty()) {
        title += ' ' + DisplayUtf8(facts.Date) + ' ' + DisplayUtf8(facts.Time);
    }
    title += " (span " + HundredthsText(plan.LogSpan.Hundredths) + " s)";

    OutputFile file(output, io.Out);
    WriteChart(entries, plan, title, [&file](std::string_view piece) { file.Write(piece); });
    // Reached only when the whole chart was written. If WriteChart throws, the destructor removes
    // the temporary file and a target due to be replaced keeps its old contents.
    file.Commit();
    return ExitSame;
}

}  // namespace quorvane::analyze
