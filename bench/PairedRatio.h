// SPDX-License-Identifier: MIT

#pragma once

// A ratio of two ways of doing the same work measured fairly on a machine whose speed
// drifts: the two are run alternately, round after round, so that each meets the same
// conditions (the same load, the same state of the system's free memory), and the
// ratios of each round's two times are compared, not the times of far apart rounds.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace quorvane::bench {

// One side of a paired measurement. Prepare (untimed) makes the fresh state a run
// starts from, Run is the timed work, Release (untimed) gives back what Run kept, so
// that no round pays for the one before; after Release the allocator's free memory goes
// back to the system. Prepare and Release may be empty.
struct PairedArm {
    std::function<void()> Prepare;
    std::function<void()> Run;
    std::function<void()> Release;
};

// Each side's time of every round, in seconds, in the order run.
struct PairedTimes {
    std::vector<double> Ours;
    std::vector<double> Floor;

    double OursMedian() const;
    double FloorMedian() const;
    // The median over the rounds of Ours / Floor: what the RATIO line shows. A shared
    // machine runs in phases, fast for some rounds and slow for others; each round's
    // two runs meet the same phase, but the medians of Ours and of Floor may each fall
    // in another, so that their ratio swings by a phase's difference.
    double Ratio() const;
    // The median of Ours over the median of Floor, for comparison; 0 when Floor's is not
    // positive.
    double RatioOfMedians() const;
};

// The rounds the paired benchmarks run: enough for a median that a few rounds in
// another phase of the machine do not move.
inline constexpr std::size_t PairedRounds = 21;

// Runs `ours` and then `floor`, `rounds` times (at least 1), after one untimed round of
// each that warms the caches and the file system.
PairedTimes RunPaired(const PairedArm& ours, const PairedArm& floor, std::size_t rounds);

// The median of `times` (the mean of the middle two for an even count); 0 for none.
double Median(std::vector<double> times);

// RunPaired, and records the line "RATIO <name> <Ratio()>" (once, however often it is
// called: the last measurement counts). Returns the times.
PairedTimes ReportPairedRatio(const std::string& name, const PairedArm& ours,
                              const PairedArm& floor, std::size_t rounds);

// The body of a paired benchmark: ReportPairedRatio with PairedRounds rounds for each
// iteration of `run`, the two medians and both ratios shown as its counters.
void RunPairedBenchmark(benchmark::State& run, const std::string& name, const PairedArm& ours,
                        const PairedArm& floor);

}  // namespace quorvane::bench
