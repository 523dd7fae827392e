#pragma once

#include <string>

namespace quorvane::bench {

// Declares that benchmark `ours` is compared with benchmark `floor` of the same run;
// after all benchmarks have run, one line "RATIO <name> <ours / floor>" is printed for
// each pair whose both halves ran. Returns true, for use in a static initialiser.
bool DeclareRatio(const std::string& name, const std::string& ours, const std::string& floor);

// Records a line "MEMORY <name> <value>" printed after the benchmarks.
void ReportMemory(const std::string& name, double value);

}  // namespace quorvane::bench
