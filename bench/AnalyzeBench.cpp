// SPDX-License-Identifier: MIT

// quorvane-analyze's summary and blame of the large log, against ReadLog alone, and its
// chart against its summary: all read into lists that have never held anything, as a
// new run of the program does; and its export -o, against writing the same bytes as a
// copy of a file is written. The RATIO lines come from paired runs, a command and the
// floor in turn so that both meet the same machine; the commands' own work after the
// read is timed apart.
#ifdef QUORVANE_BENCH_ANALYZE

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <ostream>
#include <random>
#include <sstream>
#include <streambuf>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "BenchSupport.h"
#include "PairedRatio.h"
#include "Ratios.h"
#include "analyze/Alignment.h"
#include "analyze/Chart.h"
#include "analyze/Commands.h"
#include "analyze/Steps.h"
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
int SummaryWork(const analyze::Io& io, const analyze::LogFacts& facts,
                const LogEntryList& entries) {
    return analyze::WriteSummary(io, facts.Path, facts, entries, false);
}
int BlameWork(const analyze::Io& io, const analyze::LogFacts& facts, const LogEntryList& entries) {
    return analyze::WriteBlame(io, facts.Path, entries, 20, false);
}
// The chart of at most the default number of bars, as plot draws it.
int PlotWork(const analyze::Io& io, const analyze::LogFacts& facts, const LogEntryList& entries) {
    return analyze::WritePlot(io, facts, entries, analyze::DefaultMaxBars, std::nullopt);
}
// The summary as --json writes it: the document streamed as it is worked out.
int SummaryJsonWork(const analyze::Io& io, const analyze::LogFacts& facts,
                    const LogEntryList& entries) {
    return analyze::WriteSummary(io, facts.Path, facts, entries, true);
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
        if (write(io, facts, session.state.LogQueue) != 0) {
            run.SkipWithError("the command failed");
            break;
        }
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

// The same for plot: the chart's plan of the slowest steps and its SVG.
void BM_AnalyzePlotWork(benchmark::State& run) {
    TimeWork(run, PlotWork);
}
BENCHMARK(BM_AnalyzePlotWork)->Unit(benchmark::kMillisecond);

// A command on the large log as one side of a paired run, from a new session made
// untimed each time and given back untimed after: its read and its own work timed, or
// (`readTimed` false) its work alone after an untimed read.
class CommandRun {
  public:
    using Work = int (*)(const analyze::Io&, const analyze::LogFacts&, const LogEntryList&);
    CommandRun(Work work, bool readTimed) : work_(work), readTimed_(readTimed) {}

    PairedArm Arm() {
        return {[this] {
                    session_ = std::make_unique<analyze::Session>(RegionalSettings(), nullptr);
                    if (!readTimed_) {
                        Read();
                    }
                },
                [this] {
                    if (readTimed_) {
                        Read();
                    }
                    DiscardingSink sink;
                    std::ostream out(&sink);
                    const analyze::Io io{out, err_, nullptr, text_, RegionalSettings()};
                    ok_ = work_(io, facts_, session_->state.LogQueue) == 0 && ok_;
                    benchmark::DoNotOptimize(sink.Count());
                },
                [this] {
                    ok_ = ok_ &&
                          session_->state.LogQueue.Count() == static_cast<std::size_t>(LineCount);
                    session_.reset();
                }};
    }
    // False once a run failed or left out lines of the log.
    bool Ok() const { return ok_; }

  private:
    void Read() {
        DiscardingSink sink;
        std::ostream out(&sink);
        const analyze::Io io{out, err_, nullptr, text_, RegionalSettings()};
        facts_ = analyze::ReadForCommand(*session_, SharedLog().Path(), io);
    }

    Work work_;
    bool readTimed_;
    bool ok_ = true;
    analyze::TerminalText text_{"UTF-8"};
    std::ostringstream err_;
    std::unique_ptr<analyze::Session> session_;
    analyze::LogFacts facts_;
};

// The paired measurements: a command (its read and its output) and the floor, ReadLog
// alone, run in turn.
void TimePaired(benchmark::State& run, const char* name, CommandRun::Work write) {
    CommandRun ours(write, true);
    std::unique_ptr<ReadState> floorRead;
    bool whole = true;
    const PairedArm floor = FreshRead(floorRead, whole);
    RunPairedBenchmark(run, name, ours.Arm(), floor);
    if (!ours.Ok() || !whole) {
        run.SkipWithError("the command failed or the log was not read whole");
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

// The chart against the summary of the same log, each from a new session: the whole
// command (chart_vs_summary, what a user waits for), and each one's own work after an
// untimed read (chart_vs_summary_work, where the read does not hide what the chart adds).
void TimeChartVsSummary(benchmark::State& run, const char* name, bool readTimed) {
    CommandRun chart(PlotWork, readTimed);
    CommandRun summary(SummaryWork, readTimed);
    RunPairedBenchmark(run, name, chart.Arm(), summary.Arm());
    if (!chart.Ok() || !summary.Ok()) {
        run.SkipWithError("a command failed or the log was not read whole");
    }
}

void BM_AnalyzeChartVsSummary(benchmark::State& run) {
    TimeChartVsSummary(run, "chart_vs_summary", true);
}
BENCHMARK(BM_AnalyzeChartVsSummary)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_AnalyzeChartVsSummaryWork(benchmark::State& run) {
    TimeChartVsSummary(run, "chart_vs_summary_work", false);
}
BENCHMARK(BM_AnalyzeChartVsSummaryWork)->Unit(benchmark::kMillisecond)->Iterations(1);

// export -o of the large log read once: the view built and written to a file that is
// there already, through a temporary file beside it that then takes its place, as the
// command does. The floor writes the same bytes as a careful copy of a file does: in
// pieces of 1 MiB to a new file in the same folder, on the disk before it replaces the
// old one (the command's own rule for a replaced file).
struct ExportTarget {
    ExportTarget() {
        const analyze::TerminalText text("UTF-8");
        std::ostringstream out;
        const analyze::Io io{out, out, nullptr, text, RegionalSettings()};
        analyze::ReadForCommand(session, SharedLog().Path(), io);
        Folder = std::filesystem::temp_directory_path() /
                 ("quorvane-bench-export-" + std::to_string(::getpid()));
        std::filesystem::create_directories(Folder);
        Options.Log = SharedLog().Path();
        Options.Output = (Folder / "export.txt").string();
        Ok = Export(io) == 0;
        std::ifstream in(*Options.Output, std::ios::binary);
        Bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    ~ExportTarget() {
        std::error_code ignored;
        std::filesystem::remove_all(Folder, ignored);
    }
    int Export(const analyze::Io& io) { return analyze::WriteExport(io, Options, session); }

    analyze::Session session{RegionalSettings(), nullptr};
    analyze::ExportOptions Options;
    std::filesystem::path Folder;
    std::string Bytes;  // what the export writes
    bool Ok = false;
};

ExportTarget& SharedExport() {
    static ExportTarget target;
    return target;
}

void BM_AnalyzeExportWork(benchmark::State& run) {
    ExportTarget& target = SharedExport();
    const analyze::TerminalText text("UTF-8");
    std::ostringstream out;
    for (auto _ : run) {
        const analyze::Io io{out, out, nullptr, text, RegionalSettings()};
        if (!target.Ok || target.Export(io) != 0) {
            run.SkipWithError("the export failed");
            break;
        }
    }
    run.counters["bytes"] = static_cast<double>(target.Bytes.size());
}
BENCHMARK(BM_AnalyzeExportWork)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_AnalyzeExportFloor(benchmark::State& run) {
    ExportTarget& target = SharedExport();
    const std::string temporary = (target.Folder / ".floor.tmp").string();
    for (auto _ : run) {
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        const bool written = fd >= 0 && WritePieces(fd, target.Bytes) && ::fsync(fd) == 0;
        if (fd < 0 || ::close(fd) != 0 || !written ||
            std::rename(temporary.c_str(), target.Options.Output->c_str()) != 0) {
            run.SkipWithError("write failed");
            break;
        }
    }
    run.counters["bytes"] = static_cast<double>(target.Bytes.size());
}
BENCHMARK(BM_AnalyzeExportFloor)->Unit(benchmark::kMillisecond)->Iterations(3);

[[maybe_unused]] const bool exportDeclared = DeclareRatio(
    "analyze_export", "BM_AnalyzeExportWork/iterations:3", "BM_AnalyzeExportFloor/iterations:3");

// compare's alignment of two similar boots of a million steps: the large log's event
// texts against a copy with 100 steps replaced and 100 left out, spread over the whole
// log. The floor is what every alignment pays first: numbering the two sides' texts in
// one hash table, as Align itself begins.
struct SimilarBoots {
    SimilarBoots() {
        const analyze::TerminalText text("UTF-8");
        std::ostringstream out;
        const analyze::Io io{out, out, nullptr, text, RegionalSettings()};
        analyze::ReadForCommand(session, SharedLog().Path(), io);
        const LogEntryList& entries = session.state.LogQueue;
        for (std::size_t row = 1; row <= entries.Count(); ++row) {
            Old.push_back(
                analyze::TrimmedEvent(entries.At(RowNumber(static_cast<std::int64_t>(row)))));
        }
        New = Old;
        std::mt19937 random(95);
        replaced.reserve(100);
        for (int edit = 0; edit < 100; ++edit) {
            replaced.push_back("LoadFailed = EDIT" + std::to_string(edit) + ".VXD");
            New[random() % New.size()] = replaced.back();
            New.erase(New.begin() + static_cast<std::ptrdiff_t>(random() % New.size()));
        }
    }
    analyze::Session session{RegionalSettings(), nullptr};
    std::vector<std::string> replaced;
    std::vector<std::string_view> Old;
    std::vector<std::string_view> New;
};

const SimilarBoots& Similar() {
    static const SimilarBoots boots;
    return boots;
}

void BM_CompareAlignSimilar(benchmark::State& run) {
    const SimilarBoots& boots = Similar();
    for (auto _ : run) {
        const analyze::Alignment alignment = analyze::Align(boots.Old, boots.New);
        benchmark::DoNotOptimize(alignment.Matched.size());
        if (alignment.OnlyOld.size() != 200 || alignment.OnlyNew.size() != 100) {
            run.SkipWithError("not the alignment of the edits");
        }
    }
}
BENCHMARK(BM_CompareAlignSimilar)->Unit(benchmark::kMillisecond);

void BM_CompareAlignFloor(benchmark::State& run) {
    const SimilarBoots& boots = Similar();
    for (auto _ : run) {
        std::unordered_map<std::string_view, std::uint32_t> numbers;
        std::vector<std::uint32_t> sequence;
        sequence.reserve(boots.Old.size() + boots.New.size());
        for (const auto* side : {&boots.Old, &boots.New}) {
            for (const std::string_view text : *side) {
                sequence.push_back(numbers.emplace(text, static_cast<std::uint32_t>(numbers.size()))
                                       .first->second);
            }
        }
        benchmark::DoNotOptimize(sequence.data());
    }
}
BENCHMARK(BM_CompareAlignFloor)->Unit(benchmark::kMillisecond);

[[maybe_unused]] const bool compareDeclared =
    DeclareRatio("analyze_compare_similar", "BM_CompareAlignSimilar", "BM_CompareAlignFloor");

}  // namespace
}  // namespace quorvane::bench

#endif
