#include "analyze/ConsoleWindow.h"

#include <charconv>

namespace quorvane::analyze {

namespace {

constexpr std::string_view ReadingText = "Reading log file ";
constexpr int BarWidth = 40;

}  // namespace

void ConsoleWindow::SetStatusText(std::string_view text) {
    if (progress_ == nullptr || !text.starts_with(ReadingText)) {
        return;
    }
    // "Reading log file 42%": the reader's own progress points, a few a second.
    int percent = 0;
    const std::string_view number = text.substr(ReadingText.size());
    std::from_chars(number.data(), number.data() + number.size(), percent);
    if (percent >= 100) {
        EndProgress();  // the read is over; a finished bar only stands in the way
        return;
    }
    const int filled = percent * BarWidth / 100;
    std::string bar = "\rReading [";
    bar.append(static_cast<std::size_t>(filled), '#');
    bar.append(static_cast<std::size_t>(BarWidth - filled), '.');
    bar += "] ";
    bar += std::to_string(percent);
    bar += '%';
    *progress_ << bar << std::flush;
    barShown_ = true;
}

void ConsoleWindow::EndProgress() {
    if (barShown_ && progress_ != nullptr) {
        // Blanks the bar's line and returns to its start.
        *progress_ << '\r' << std::string(BarWidth + 16, ' ') << '\r' << std::flush;
    }
    barShown_ = false;
}

void ConsoleWindow::EndProgramNow() {
    EndProgress();
    throw StoppedByError{stopMessage_};
}

}  // namespace quorvane::analyze
