// SPDX-License-Identifier: MIT

// The console window: the reader's progress as a bar, Stop boxes as the end of the
// command.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "analyze/ConsoleWindow.h"
#include "model/ErrorCodes.h"

namespace quorvane::analyze {
namespace {

TEST(ConsoleWindowTest, TheReadersProgressIsABarThatGoesAwayAtTheEnd) {
    std::ostringstream terminal;
    ConsoleWindow window(&terminal);
    window.ShowProgress(0);
    window.ShowProgress(45);
    const std::string drawn = terminal.str();
    EXPECT_NE(drawn.find("\rReading [" + std::string(18, '#') + std::string(22, '.') + "] 45%"),
              std::string::npos)
        << drawn;
    window.ShowProgress(100);
    const std::string ended = terminal.str().substr(drawn.size());
    EXPECT_EQ(ended, "\r" + std::string(56, ' ') + "\r");
    // Status texts draw nothing, not even one that reads like the reader's.
    window.SetStatusText("");
    window.SetStatusText("Reading log file 45%");
    EXPECT_EQ(terminal.str().size(), drawn.size() + ended.size());
}

TEST(ConsoleWindowTest, AStopBoxEndsTheCommandWithItsMessage) {
    ConsoleWindow window(nullptr);
    try {
        ShowStopBox(window, error::AccessDenied);
        FAIL() << "the Stop box did not end the command";
    } catch (const StoppedByError& stopped) {
        EXPECT_EQ(stopped.Message, "Access Denied");
    }
}

}  // namespace
}  // namespace quorvane::analyze
