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
// named there, builds its full view, prints the growth of its resident memory at the peak
// and the rows shown, and exits. The first probe is the core alone; the second the main
// window shown offscreen, pressing Start (where this build has the window).
inline constexpr const char* MemoryProbeVariable = "QUORVANE_BENCH_MEMORY_PROBE";
int RunMemoryProbe(const char* logPath);
inline constexpr const char* WindowMemoryProbeVariable = "QUORVANE_BENCH_WINDOW_MEMORY_PROBE";
#ifdef QUORVANE_BENCH_UI
inline constexpr bool WindowMemoryProbeAvailable = true;
int RunWindowMemoryProbe(const char* logPath);
#else
inline constexpr bool WindowMemoryProbeAvailable = false;
#endif

}  // namespace quorvane::bench
