// SPDX-License-Identifier: MIT

#include "PairedRatio.h"

#include <algorithm>
#include <chrono>
#include <utility>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "Ratios.h"

namespace quorvane::bench {

namespace {

// The seconds that arm.Run takes, between its untimed Prepare and Release.
double TimeOnce(const PairedArm& arm) {
    // Prepare and Release may be left empty and are then skipped, but Run is called unchecked, so
    // an arm must have one.
    if (arm.Prepare) {
        arm.Prepare();
    }
    const auto start = std::chrono::steady_clock::now();
    arm.Run();
    const auto stop = std::chrono::steady_clock::now();
    if (arm.Release) {
        arm.Release();
    }
#if defined(__GLIBC__)
    // The freed memory back to the system, so that the next run faults in new pages as
    // a new process does, rather than finding some kept by the allocator and some not.
    ::malloc_trim(0);
#endif
    return std::chrono::duration<double>(stop - start).count();
}

}  // namespace

// Takes its own copy because nth_element reorders the values; the callers' lists stay in round
// order, which Ratio needs to pair them. An empty list gives 0.
double Median(std::vector<double> times) {
    if (times.empty()) {
        return 0;
    }
    const std::size_t middle = times.size() / 2;
    std::nth_element(times.begin(), times.begin() + static_cast<std::ptrdiff_t>(middle),
                     times.end());
    const double upper = times[middle];
    if (times.size() % 2 != 0) {
        return upper;
    }
    // nth_element left nothing greater than `upper` before `middle`, so the largest value there is
    // the other middle one: 4, 1, 3, 2 gives upper 3, lower 2 and median 2.5.
    const double lower =
        *std::max_element(times.begin(), times.begin() + static_cast<std::ptrdiff_t>(middle));
    return (lower + upper) / 2;
}

double PairedTimes::OursMedian() const {
    return Median(Ours);
}

double PairedTimes::FloorMedian() const {
    return Median(Floor);
}

// Divides within each round before taking the median, so a slowdown that spans a round touches
// both sides of its quotient. Ours 2, 9, 4 against Floor 1, 3, 4 gives 2, 3, 1 and so 2, where
// RatioOfMedians gives 4 / 3. Rounds with a floor time of 0 are left out.
double PairedTimes::Ratio() const {
    std::vector<double> ratios;
    for (std::size_t i = 0; i < Ours.size() && i < Floor.size(); ++i) {
        if (Floor[i] > 0) {
            ratios.push_back(Ours[i] / Floor[i]);
        }
    }
    return Median(std::move(ratios));
}

double PairedTimes::RatioOfMedians() const {
    const double floor = FloorMedian();
    return floor > 0 ? OursMedian() / floor : 0;
}

PairedTimes RunPaired(const PairedArm& ours, const PairedArm& floor, std::size_t rounds) {
    // One run of each side is thrown away first, so that first-use costs stay out of the kept
    // times.
    TimeOnce(ours);
    TimeOnce(floor);
    PairedTimes times;
    rounds = std::max<std::size_t>(rounds, 1);
    times.Ours.reserve(rounds);
    times.Floor.reserve(rounds);
    for (std::size_t i = 0; i < rounds; ++i) {
        times.Ours.push_back(TimeOnce(ours));
        times.Floor.push_back(TimeOnce(floor));
    }
    return times;
}

PairedTimes ReportPairedRatio(const std::string& name, const PairedArm& ours,
                              const PairedArm& floor, std::size_t rounds) {
    PairedTimes times = RunPaired(ours, floor, rounds);
    ReportRatio(name, times.Ratio());
    return times;
}

void RunPairedBenchmark(benchmark::State& run, const std::string& name, const PairedArm& ours,
                        const PairedArm& floor) {
    // Each iteration is a full set of PairedRounds rounds, and the counters keep only the last
    // iteration's values.
    for (auto _ : run) {
        const PairedTimes times = ReportPairedRatio(name, ours, floor, PairedRounds);
        run.counters["ours_ms"] = times.OursMedian() * 1000;
        run.counters["floor_ms"] = times.FloorMedian() * 1000;
        run.counters["ratio"] = times.Ratio();
        run.counters["of_medians"] = times.RatioOfMedians();
    }
}

}  // namespace quorvane::bench
