// SPDX-License-Identifier: MIT

#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "analyze/Analyze.h"
#include "analyze/TerminalText.h"
#include "model/RegionalSettings.h"

namespace quorvane::test {

// What one run of quorvane-analyze gave.
struct RunResult {
    int Status = -1;
    std::string Out;
    std::string Err;
};

// Runs quorvane-analyze's command line `args` (without the program's name) in this
// process, its standard output and error caught as texts.
inline RunResult RunAnalyzeHere(const std::vector<std::string>& args, bool errIsTerminal,
                                const analyze::TerminalText& text,
                                const RegionalSettings& regional) {
    std::vector<const char*> argv{"quorvane-analyze"};
    for (const std::string& arg : args) {
        argv.push_back(arg.c_str());
    }
    std::ostringstream out;
    std::ostringstream err;
    RunResult result;
    result.Status = analyze::RunAnalyze(static_cast<int>(argv.size()), argv.data(), out, err,
                                        errIsTerminal, text, regional);
    result.Out = out.str();
    result.Err = err.str();
    return result;
}

}  // namespace quorvane::test
