// SPDX-License-Identifier: MIT

#pragma once

#include <ostream>

#include "analyze/TerminalText.h"
#include "model/RegionalSettings.h"

namespace quorvane::analyze {

// The whole program: parses the command line, runs the command, reports a failure on
// `err` as "quorvane-analyze: <subject>: <message>". The exit status: 0, 1 for
// "the boots differ" (compare), 2 for an error. A progress bar is drawn on `err` only
// when `errIsTerminal`.
[[nodiscard]] int RunAnalyze(int argc, const char* const* argv, std::ostream& out,
                             std::ostream& err, bool errIsTerminal, const TerminalText& text,
                             const RegionalSettings& regional);

}  // namespace quorvane::analyze
