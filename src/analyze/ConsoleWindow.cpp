// SPDX-License-Identifier: MIT

#include "analyze/ConsoleWindow.h"

#include <charconv>

namespace quorvane::analyze {

namespace {

constexpr std::string_view ReadingText = "Reading log file ";

}  // namespace

void ConsoleWindow::SetStatusText(std::string_view text) {
    if (!text.starts_with(ReadingText)) {
        return;
    }
    // "Reading log file 42%": the reader's own progress points, a few a second.
    int percent = 0;
    const std::string_view number = text.substr(ReadingText.size());
    std::from_chars(number.data(), number.data() + number.size(), percent);
    bar_.Show("Reading", percent);
}

void ConsoleWindow::EndProgramNow() {
    EndProgress();
    throw StoppedByError{stopMessage_};
}

}  // namespace quorvane::analyze
