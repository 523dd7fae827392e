// SPDX-License-Identifier: MIT

#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analyze/TerminalText.h"
#include "model/RegionalSettings.h"
#include "support/AnalyzeRun.h"
#include "support/TempDir.h"

namespace quorvane::test {

// Runs quorvane-analyze's command line in this process, with UTF-8 output, the default
// regional settings and standard error not a terminal; logs are written to a temporary
// folder.
class AnalyzeTest : public ::testing::Test {
  protected:
    TempDir dir;
    analyze::TerminalText utf8{"UTF-8"};
    RegionalSettings regional;

    RunResult Run(const std::vector<std::string>& args) const {
        return RunAnalyzeHere(args, false, utf8, regional);
    }

    // A log of the given lines, each ended with CR LF.
    std::string WriteLines(std::string_view name, const std::vector<std::string>& lines) const {
        std::string bytes;
        for (const std::string& line : lines) {
            bytes += line + "\r\n";
        }
        return dir.Write(name, bytes);
    }
};

// A timed line: "[TICKS] text" with the stamp in eight hexadecimal digits.
inline std::string Stamped(unsigned ticks, std::string_view text) {
    char stamp[16];
    std::snprintf(stamp, sizeof stamp, "[%08X] ", ticks);
    return stamp + std::string(text);
}

}  // namespace quorvane::test
