// SPDX-License-Identifier: MIT

// Runs every benchmark (or those named by --benchmark_filter) and then prints the
// RATIO and MEMORY lines of the comparisons declared by the benchmark files.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Ratios.h"

#ifdef QUORVANE_BENCH_UI
#include <QApplication>
#endif

namespace quorvane::bench {
namespace {

struct Declared {
    std::string Name;
    std::string Ours;
    std::string Floor;
};

std::vector<Declared>& Ratios() {
    static std::vector<Declared> ratios;
    return ratios;
}

std::vector<std::pair<std::string, double>>& Memories() {
    static std::vector<std::pair<std::string, double>> memories;
    return memories;
}

std::vector<std::pair<std::string, double>>& DirectRatios() {
    static std::vector<std::pair<std::string, double>> ratios;
    return ratios;
}

// Passes everything to the console and keeps each benchmark's real time per iteration.
class CollectingReporter : public benchmark::ConsoleReporter {
  public:
    // Colours only on a terminal, so that the RATIO and MEMORY lines of a piped or
    // logged run start at the beginning of their lines.
    CollectingReporter()
        : ConsoleReporter(::isatty(::fileno(stdout)) != 0 ? OO_ColorTabular : OO_Tabular) {}

    std::map<std::string, double> Times;

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration && !run.error_occurred) {
                Times[run.benchmark_name()] = run.GetAdjustedRealTime();
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

// Three decimals, or three significant digits for a ratio below 0.01 (work that no
// longer grows with the list), which three decimals would show as 0.000.
void PrintRatio(const std::string& name, double value) {
    std::printf(value < 0.01 ? "RATIO %s %.3g\n" : "RATIO %s %.3f\n", name.c_str(), value);
}

}  // namespace

bool DeclareRatio(const std::string& name, const std::string& ours, const std::string& floor) {
    Ratios().push_back({name, ours, floor});
    return true;
}

void ReportRatio(const std::string& name, double value) {
    for (auto& [known, old] : DirectRatios()) {
        if (known == name) {
            old = value;
            return;
        }
    }
    DirectRatios().emplace_back(name, value);
}

void ReportMemory(const std::string& name, double value) {
    Memories().emplace_back(name, value);
}

}  // namespace quorvane::bench

int main(int argc, char** argv) {
    if (const char* probe = std::getenv(quorvane::bench::MemoryProbeVariable); probe != nullptr) {
        return quorvane::bench::RunMemoryProbe(probe);
    }
#ifdef QUORVANE_BENCH_UI
    if (const char* probe = std::getenv(quorvane::bench::WindowMemoryProbeVariable);
        probe != nullptr) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        const QApplication app(argc, argv);
        return quorvane::bench::RunWindowMemoryProbe(probe);
    }
    // The window benchmarks need a display; offscreen unless the caller chose another.
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
#endif
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    quorvane::bench::CollectingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    for (const auto& ratio : quorvane::bench::Ratios()) {
        const auto ours = reporter.Times.find(ratio.Ours);
        const auto floor = reporter.Times.find(ratio.Floor);
        if (ours != reporter.Times.end() && floor != reporter.Times.end() && floor->second > 0) {
            quorvane::bench::PrintRatio(ratio.Name, ours->second / floor->second);
        }
    }
    for (const auto& [name, value] : quorvane::bench::DirectRatios()) {
        quorvane::bench::PrintRatio(name, value);
    }
    for (const auto& [name, value] : quorvane::bench::Memories()) {
        std::printf("MEMORY %s %.1f\n", name.c_str(), value);
    }
    return 0;
}
