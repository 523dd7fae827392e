// SPDX-License-Identifier: MIT

#pragma once

#include <string>

namespace quorvane::bench {

// Declares that benchmark `ours` is compared with benchmark `floor` of the same run;
// after all benchmarks have run, one line "RATIO <name> <ours / floor>" is printed for
// each pair whose both halves ran. Returns true, for use in a static initialiser.
bool DeclareRatio(const std::string& name, const std::string& ours, const std::string& floor);

// Records a line "RATIO <name> <value>" printed after the benchmarks, for a ratio that
// is not one of two benchmarks' times. A name recorded again keeps one line, with the
// last value.
void ReportRatio(const std::string& name, double value);

// Records a line "MEMORY <name> <value>" printed after the benchmarks.
void ReportMemory(const std::string& name, double value);

// The environment variable that makes quorvane_bench a memory probe: it reads the log
// named there, builds its full view, prints what that took and exits.
inline constexpr const char* MemoryProbeVariable = "QUORVANE_BENCH_MEMORY_PROBE";
int RunMemoryProbe(const char* logPath);

}  // namespace quorvane::bench
