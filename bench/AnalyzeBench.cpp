// quorvane-analyze's summary and blame of the large log, against ReadLog alone: all read
// into lists that have never held anything, as a new run of the program does. The
// RATIO lines come from paired runs, a command and the floor in turn so that both meet
// the same machine; the commands' own work after the read is timed apart.
#ifdef QUORVANE_BENCH_ANALYZE

#include <benchmark/benchmark.h>

#include <memory>
#include <ostream>
#include <sstream>
#include <streambuf>
#include <string>

#include "BenchSupport.h"
#include "PairedRatio.h"
#include "analyze/Commands.h"
#include "bootlog/ReadLog.h"
#include "platform/Clock.h"
#include "state/Context.h"

namespace quorvane::bench {
namespace {

// Where the summary writes in the benchmark: as standard output sent to /dev/null, a
// buffer of fixed size emptied whenever it is full, counting the bytes that pass. A
// string stream instead would add the cost of growing a string to hold the 6 MB of
// failure lines, which is the destination's work, not the summary's.
class DiscardingSink final : public std::streambuf {
  public:
    DiscardingSink() { setp(buffer_, buffer_ + sizeof buffer_); }
    std::size_t Count() const { return passed_ + static_cast<std::size_t>(pptr() - pbase()); }

  private:
    int_type overflow(int_type c) override {
        passed_ += static_cast<std::size_t>(pptr() - pbase());
        setp(buffer_, buffer_ + sizeof buffer_);
        if (!traits_type::eq_int_type(c, traits_type::eof())) {
            *pptr() = traits_type::to_char_type(c);
            pbump(1);
        }
        return traits_type::not_eof(c);
    }

    char buffer_[64 * 1024];
    std::size_t passed_ = 0;
};

// The commands' own work after their read: the summary, and blame of the 20 slowest steps.
void SummaryWork(const analyze::Io& io, const analyze::LogFacts& facts,
                 const RecordList<LogEntry>& entries) {
    analyze::WriteSummary(io, facts.Path, facts, entries, false);
}
void BlameWork(const analyze::Io& io, const analyze::LogFacts& facts,
               const RecordList<LogEntry>& entries) {
    analyze::WriteBlame(io, facts.Path, entries, 20, false);
}
// The summary as --json writes it: the document streamed as it is worked out.
void SummaryJsonWork(const analyze::Io& io, const analyze::LogFacts& facts,
                     const RecordList<LogEntry>& entries) {
    analyze::WriteSummary(io, facts.Path, facts, entries, true);
}

// Times `write(io, facts, entries)` (a command's own work after its read) once per iteration,
// on the large log read once.
template <typename Write>
void TimeWork(benchmark::State& run, Write write) {
    const GeneratedLog& log = SharedLog();
    const analyze::TerminalText text("UTF-8");
    std::ostringstream err;
    DiscardingSink setupSink;
    std::ostream setupOut(&setupSink);
    const analyze::Io setupIo{setupOut, err, nullptr, text, RegionalSettings()};
    analyze::Session session(RegionalSettings(), nullptr);
    const analyze::LogFacts facts = analyze::ReadForCommand(session, log.Path(), setupIo);
    std::size_t written = 0;
    for (auto _ : run) {
        DiscardingSink sink;
        std::ostream out(&sink);
        const analyze::Io io{out, err, nullptr, text, RegionalSettings()};
        write(io, facts, session.state.LogQueue);
        written = sink.Count();
        benchmark::DoNotOptimize(written);
    }
}

// The summary's own work alone, on a log read once: what the summary adds to the read.
void BM_AnalyzeSummaryWork(benchmark::State& run) {
    TimeWork(run, SummaryWork);
}
BENCHMARK(BM_AnalyzeSummaryWork)->Unit(benchmark::kMillisecond);

// The same for the summary's --json.
void BM_AnalyzeSummaryJsonWork(benchmark::State& run) {
    TimeWork(run, SummaryJsonWork);
}
BENCHMARK(BM_AnalyzeSummaryJsonWork)->Unit(benchmark::kMillisecond);

// The same for blame.
void BM_AnalyzeBlameWork(benchmark::State& run) {
    TimeWork(run, BlameWork);
}
BENCHMARK(BM_AnalyzeBlameWork)->Unit(benchmark::kMillisecond);

// The paired measurements: a command (its read and its output) and the floor run in
// turn, each from a new session or state made untimed and given back untimed after.
template <typename Write>
void TimePaired(benchmark::State& run, const char* name, Write write) {
    const GeneratedLog& log = SharedLog();
    const analyze::TerminalText text("UTF-8");
    std::ostringstream err;
    std::unique_ptr<analyze::Session> session;
    std::unique_ptr<ReadState> floorRead;
    bool whole = true;
    const PairedArm ours{
        [&session] { session = std::make_unique<analyze::Session>(RegionalSettings(), nullptr); },
        [&] {
            DiscardingSink sink;
            std::ostream out(&sink);
            const analyze::Io io{out, err, nullptr, text, RegionalSettings()};
            const analyze::LogFacts facts = analyze::ReadForCommand(*session, log.Path(), io);
            write(io, facts, session->state.LogQueue);
            benchmark::DoNotOptimize(sink.Count());
        },
        [&] {
            whole = whole && session->state.LogQueue.Count() == static_cast<std::size_t>(LineCount);
            session.reset();
        }};
    const PairedArm floor = FreshRead(floorRead, whole);
    RunPairedBenchmark(run, name, ours, floor);
    if (!whole) {
        run.SkipWithError("the log was not read whole");
    }
}

void BM_AnalyzeSummaryPaired(benchmark::State& run) {
    TimePaired(run, "analyze_summary", SummaryWork);
}
BENCHMARK(BM_AnalyzeSummaryPaired)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_AnalyzeSummaryJsonPaired(benchmark::State& run) {
    TimePaired(run, "analyze_summary_json", SummaryJsonWork);
}
BENCHMARK(BM_AnalyzeSummaryJsonPaired)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_AnalyzeBlamePaired(benchmark::State& run) {
    TimePaired(run, "analyze_blame", BlameWork);
}
BENCHMARK(BM_AnalyzeBlamePaired)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace quorvane::bench

#endif
