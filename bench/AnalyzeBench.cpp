// quorvane-analyze's summary of the large log, against ReadLog alone: both read into
// lists that have never held anything, as a new run of the program does.
#ifdef QUORVANE_BENCH_ANALYZE

#include <benchmark/benchmark.h>

#include <sstream>
#include <string>

#include "BenchSupport.h"
#include "Ratios.h"
#include "analyze/Commands.h"
#include "bootlog/ReadLog.h"
#include "platform/Clock.h"
#include "state/Context.h"

namespace quorvane::bench {
namespace {

void BM_AnalyzeSummary(benchmark::State& run) {
    const GeneratedLog& log = SharedLog();
    const analyze::TerminalText text("UTF-8");
    std::ostringstream err;
    std::size_t written = 0;
    for (auto _ : run) {
        std::ostringstream out;
        const analyze::Io io{out, err, nullptr, text, RegionalSettings()};
        if (analyze::RunSummary(io, log.Path(), false) != 0) {
            run.SkipWithError("the summary failed");
            return;
        }
        written = out.str().size();
        benchmark::DoNotOptimize(written);
    }
    run.SetBytesProcessed(static_cast<std::int64_t>(run.iterations()) * log.Size());
}
BENCHMARK(BM_AnalyzeSummary)->Unit(benchmark::kMillisecond);

// The floor: the viewer's ReadLog of the same log into a new list, nothing else.
void BM_AnalyzeSummaryFloor(benchmark::State& run) {
    const GeneratedLog& log = SharedLog();
    ProgramWide program;
    QuietWindow window;
    platform::SystemClock clock;
    program.LogFileName.Assign(log.Path());
    for (auto _ : run) {
        MainState state;
        state.LogFileSize = log.Size();
        const Context ctx{state, program, window, clock};
        ReadLog(ctx);
        if (state.LogQueue.Count() != static_cast<std::size_t>(LineCount)) {
            run.SkipWithError("the log was not read whole");
            return;
        }
        benchmark::DoNotOptimize(state.LogQueue.Count());
    }
    run.SetBytesProcessed(static_cast<std::int64_t>(run.iterations()) * log.Size());
}
BENCHMARK(BM_AnalyzeSummaryFloor)->Unit(benchmark::kMillisecond);

[[maybe_unused]] const bool declared =
    DeclareRatio("analyze_summary", "BM_AnalyzeSummary", "BM_AnalyzeSummaryFloor");

}  // namespace
}  // namespace quorvane::bench

#endif
