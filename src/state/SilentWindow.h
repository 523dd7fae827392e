// SPDX-License-Identifier: MIT

#pragma once

#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "state/Window.h"

namespace quorvane {

// A window that shows nothing and asks nobody: every call does nothing, a Stop box is
// answered with Ignore, every dialog is cancelled and the only report is a close.
// Windows without a screen (the command line, the benchmarks) start from it and
// override what they need.
class SilentWindow : public Window {
  public:
    void Open() override {}
    // Nothing to report: the run ends at once.
    Report NextReport() override { return {Report::Kind::Close, 0, 0}; }
    void CloseWindow() override {}
    void SetCaption(std::string_view) override {}
    void SetStatusText(std::string_view) override {}
    void SetTimerPeriod(int) override {}
    void HandleEventsUntilTimer(const std::function<bool()>&) override {}
    void Redraw() override {}
    void SetProgramCursor(ProgramCursor) override {}
    void Beep() override {}
    void NoticeBox(std::string_view, std::string_view) override {}
    StopAnswer StopBox(std::string_view) override { return StopAnswer::Ignore; }
    [[noreturn]] void EndProgramNow() override { std::abort(); }
    void ViewQueueChanged() override {}
    void SelectRow(RowNumber) override {}
    RowNumber SelectedRow() const override { return RowNumber(); }
    void SwitchOffListToolTip() override {}
    ListPlace PlaceOfLastListPress() const override { return {}; }
    void EnableControl(int, bool) override {}
    void Post(int) override {}
    std::optional<std::string> AskOpenFileName(const FileDialogRequest&) override {
        return std::nullopt;
    }
    std::optional<std::string> AskSaveFileName(const FileDialogRequest&) override {
        return std::nullopt;
    }
    bool RunFindDialog() override { return false; }
    void RunAboutWindow() override {}
};

}  // namespace quorvane
