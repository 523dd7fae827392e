// SPDX-License-Identifier: MIT

#pragma once

#include <chrono>
#include <ostream>
#include <string_view>

namespace quorvane::analyze {

// How long work goes on before its progress is shown: a shorter wait is not worth a bar.
inline constexpr std::chrono::milliseconds QuietTime{500};

// A bar of progress drawn in place on a terminal ("\rReading [####....] 42%"), for work
// that lasts long enough to wonder about.
class ProgressBar {
  public:
    // `out` is null when no bar may be drawn.
    explicit ProgressBar(std::ostream* out) : out_(out) {}
    ProgressBar(const ProgressBar&) = delete;
    ProgressBar& operator=(const ProgressBar&) = delete;
    ~ProgressBar() { End(); }

    // Draws the bar at `percent`; 100 and more ends it, as a finished bar only stands in
    // the way of what follows.
    void Show(std::string_view label, int percent);
    // Removes a bar that is drawn, so that what follows starts on a clean line.
    void End();

  private:
    std::ostream* out_;
    bool shown_ = false;
};

}  // namespace quorvane::analyze
