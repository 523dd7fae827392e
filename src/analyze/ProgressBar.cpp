// SPDX-License-Identifier: MIT

#include "analyze/ProgressBar.h"

#include <string>

namespace quorvane::analyze {

namespace {

constexpr int BarWidth = 40;
// The widest line a bar takes: "Comparing [", the bar, "] 99%".
constexpr std::size_t LineWidth = BarWidth + 16;

}  // namespace

void ProgressBar::Show(std::string_view label, int percent) {
    if (out_ == nullptr) {
        return;
    }
    if (percent >= 100) {
        End();
        return;
    }
    percent = percent < 0 ? 0 : percent;
    const int filled = percent * BarWidth / 100;
    std::string bar = "\r";
    bar += label;
    bar += " [";
    bar.append(static_cast<std::size_t>(filled), '#');
    bar.append(static_cast<std::size_t>(BarWidth - filled), '.');
    bar += "] ";
    bar += std::to_string(percent);
    bar += '%';
    *out_ << bar << std::flush;
    shown_ = true;
}

void ProgressBar::End() {
    if (shown_ && out_ != nullptr) {
        // Blanks the bar's line and returns to its start.
        *out_ << '\r' << std::string(LineWidth, ' ') << '\r' << std::flush;
    }
    shown_ = false;
}

}  // namespace quorvane::analyze
