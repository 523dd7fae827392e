// SPDX-License-Identifier: MIT

#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "model/LogEntry.h"
#include "model/LogEntryList.h"
#include "state/Window.h"

namespace quorvane::test {

// Thrown by the fake in place of ending the process, so a test can see that Abort ended
// the routine at once.
struct ProgramEnded : std::runtime_error {
    ProgramEnded() : std::runtime_error("program ended") {}
};

// A scripted stand-in for the main window. Records what the routines ask of it and
// answers from queues the test fills.
class FakeWindow : public Window {
  public:
    // What happens during one nested event handling: nothing, an Esc close request, or a
    // close request from the close box.
    enum class NestedEvent { None, EscClose, CloseBox };

    std::string Caption;
    std::string StatusText;
    std::vector<std::string> StatusHistory;
    std::vector<int> TimerPeriods;
    int NestedHandlings = 0;
    int Redraws = 0;
    std::vector<ProgramCursor> Cursors;
    int Beeps = 0;
    struct Notice {
        std::string Caption;
        std::string Text;
    };
    std::vector<Notice> Notices;
    std::vector<std::string> StopMessages;
    int ViewChanges = 0;
    RowNumber Selected;
    std::vector<RowNumber> Selections;
    bool ListToolTip = true;
    std::vector<FileDialogRequest> OpenRequests;
    std::vector<FileDialogRequest> SaveRequests;
    std::set<int> DisabledControls;  // every control is enabled until switched off
    std::deque<Report> Reports;      // given by Open and Post, oldest first; NextReport takes them
    int Opens = 0;
    int Closes = 0;
    int FindDialogs = 0;
    int AboutWindows = 0;

    // Scripts.
    std::deque<NestedEvent> NestedScript;                // consumed one per nested handling
    std::deque<StopAnswer> StopAnswers;                  // Ignore when empty
    std::deque<std::optional<std::string>> OpenAnswers;  // cancel when empty
    std::deque<std::optional<std::string>> SaveAnswers;  // cancel when empty
    int* KeyCode = nullptr;                              // the program-wide key code a press sets
    const LogEntryList* List = nullptr;                  // the ViewQueue the list shows
    std::deque<bool> FindAnswers;                        // "Find Next" pressed; Cancel when empty
    ListPlace LastListPress;  // where the most recent press on the list landed
    int ClosesAllowed = 0;
    int ClosesCancelled = 0;
    // Called at each nested handling, after the scripted event (for tests that change
    // things while a read is under way).
    std::function<void()> DuringNestedHandling;
    // Called as CloseWindow removes the window and as ViewQueueChanged tells it of the
    // list (for tests of what is still there then).
    std::function<void()> DuringClose;
    std::function<void()> DuringViewChange;
    // Called while a StopBox is shown, before it is answered (for tests that change
    // things before the user chooses).
    std::function<void()> DuringStopBox;

    void Open() override {
        ++Opens;
        Reports.push_back({Report::Kind::Opening, 0, KeyCode != nullptr ? *KeyCode : 0});
    }
    // The oldest report not yet taken; a close once there is none, so a run ends.
    Report NextReport() override {
        if (Reports.empty()) {
            return {Report::Kind::Close, 0, 0};
        }
        const Report report = Reports.front();
        Reports.pop_front();
        return report;
    }
    void CloseWindow() override {
        ++Closes;
        if (DuringClose) {
            DuringClose();
        }
    }
    void SetCaption(std::string_view caption) override { Caption = caption; }
    void SetStatusText(std::string_view text) override {
        StatusText = text;
        StatusHistory.emplace_back(text);
    }
    void SetTimerPeriod(int hundredths) override { TimerPeriods.push_back(hundredths); }
    void HandleEventsUntilTimer(const std::function<bool()>& allowClose) override {
        ++NestedHandlings;
        NestedEvent event = NestedEvent::None;
        if (!NestedScript.empty()) {
            event = NestedScript.front();
            NestedScript.pop_front();
        }
        if (event != NestedEvent::None) {
            if (KeyCode != nullptr) {
                *KeyCode = event == NestedEvent::EscClose ? 27 : 1;
            }
            if (allowClose()) {
                ++ClosesAllowed;
            } else {
                ++ClosesCancelled;
            }
        }
        if (DuringNestedHandling) {
            DuringNestedHandling();
        }
    }
    void Redraw() override { ++Redraws; }
    void SetProgramCursor(ProgramCursor cursor) override { Cursors.push_back(cursor); }
    void Beep() override { ++Beeps; }
    void NoticeBox(std::string_view caption, std::string_view text) override {
        Notices.push_back({std::string(caption), std::string(text)});
    }
    StopAnswer StopBox(std::string_view message) override {
        StopMessages.emplace_back(message);
        if (DuringStopBox) {
            DuringStopBox();
        }
        if (StopAnswers.empty()) {
            return StopAnswer::Ignore;
        }
        const StopAnswer answer = StopAnswers.front();
        StopAnswers.pop_front();
        return answer;
    }
    [[noreturn]] void EndProgramNow() override { throw ProgramEnded(); }
    void ViewQueueChanged() override {
        ++ViewChanges;
        if (DuringViewChange) {
            DuringViewChange();
        }
    }
    void SelectRow(RowNumber row) override {
        // Like the real list: a row the list does not hold leaves nothing selected.
        const bool held =
            row.Value() >= 1 &&
            (List == nullptr || static_cast<std::size_t>(row.Value()) <= List->Count());
        Selected = held ? row : RowNumber();
        Selections.push_back(row);
    }
    RowNumber SelectedRow() const override { return Selected; }
    void SwitchOffListToolTip() override { ListToolTip = false; }
    ListPlace PlaceOfLastListPress() const override { return LastListPress; }
    void EnableControl(int control, bool enabled) override {
        if (enabled) {
            DisabledControls.erase(control);
        } else {
            DisabledControls.insert(control);
        }
    }
    bool IsControlEnabled(int control) const { return DisabledControls.count(control) == 0; }
    void Post(int control) override {
        Reports.push_back({Report::Kind::Command, control, KeyCode != nullptr ? *KeyCode : 0});
    }
    std::optional<std::string> AskOpenFileName(const FileDialogRequest& request) override {
        OpenRequests.push_back(request);
        return Next(OpenAnswers);
    }
    std::optional<std::string> AskSaveFileName(const FileDialogRequest& request) override {
        SaveRequests.push_back(request);
        return Next(SaveAnswers);
    }
    bool RunFindDialog() override {
        ++FindDialogs;
        if (FindAnswers.empty()) {
            return false;
        }
        const bool findNext = FindAnswers.front();
        FindAnswers.pop_front();
        return findNext;
    }
    void RunAboutWindow() override { ++AboutWindows; }

  private:
    static std::optional<std::string> Next(std::deque<std::optional<std::string>>& answers) {
        if (answers.empty()) {
            return std::nullopt;
        }
        auto answer = answers.front();
        answers.pop_front();
        return answer;
    }
};

}  // namespace quorvane::test
