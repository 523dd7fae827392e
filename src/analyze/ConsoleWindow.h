// SPDX-License-Identifier: MIT

#pragma once

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "analyze/ProgressBar.h"
#include "state/SilentWindow.h"

namespace quorvane::analyze {

// Thrown by EndProgramNow: the command that was running ends with the failure the Stop
// box would have shown.
struct StoppedByError {
    std::string Message;
};

// The main window as a command line program has it: no list, no controls, no boxes and
// no dialogs but the save dialog's answer. The core routines run unchanged against it.
// - The reader's progress becomes a bar on `progress` (standard error) when that is a
//   terminal; nothing is drawn otherwise. The status text is not shown.
// - Every Stop box is answered with Abort, so a failure ends the command at once
//   (EndProgramNow throws StoppedByError with the box's message).
// - Notices are kept for the command to report as warnings.
// - The save dialog answers with the name set in SaveAnswer.
class ConsoleWindow final : public SilentWindow {
  public:
    struct Notice {
        std::string Caption;
        std::string Text;
    };

    // `progress` is null when no bar may be drawn.
    explicit ConsoleWindow(std::ostream* progress) : bar_(progress) {}

    std::vector<Notice> Notices;
    std::optional<std::string> SaveAnswer;

    void SetCaption(std::string_view caption) override { caption_ = caption; }
    void ShowProgress(int percent) override { bar_.Show("Reading", percent); }
    void NoticeBox(std::string_view caption, std::string_view text) override {
        Notices.push_back({std::string(caption), std::string(text)});
    }
    StopAnswer StopBox(std::string_view message) override {
        stopMessage_ = message;
        return StopAnswer::Abort;
    }
    [[noreturn]] void EndProgramNow() override;
    std::optional<std::string> AskSaveFileName(const FileDialogRequest&) override {
        return SaveAnswer;
    }

    const std::string& Caption() const { return caption_; }
    // Removes a bar that is drawn, so that what follows starts on a clean line.
    void EndProgress() { bar_.End(); }

  private:
    ProgressBar bar_;
    std::string caption_;
    std::string stopMessage_;
};

}  // namespace quorvane::analyze
