// SPDX-License-Identifier: MIT

#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "app/MemoryReserve.h"
#include "state/MainState.h"
#include "state/ProgramWide.h"
#include "state/Window.h"
#include "win32/EntryList.h"
#include "win32/Units.h"
#include "win32/WinApi.h"

namespace quorvane::win32 {

// MAIN$WIN: the main window, built from its layout with every position in dialog units of
// Arial 9 pt: the menu bar, the tool bar strip (its panel, Start and the two check boxes),
// the entry list and the status bar. Its reports go into a queue that Main takes them from
// one at a time.
class MainWindow : public Window {
  public:
    static constexpr int ClientWidthUnits = 275;
    static constexpr int ClientHeightUnits = 180;
    static constexpr int ToolbarHeightUnits = 17;
    // The command id of a control is its number plus this, clear of IDOK and IDCANCEL,
    // which the dialog manager gives Enter and Esc.
    static constexpr int CommandBase = 1000;

    MainWindow(MainState& state, ProgramWide& program);
    ~MainWindow() override;
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;

    // Centred on the screen.
    void Open() override;
    void CloseWindow() override;

    void Post(int number) override;
    // The next report, waiting for the user when there is none. Before waiting, every
    // control shows what it is bound to.
    Report NextReport() override;

    void EnableControl(int number, bool enabled) override;
    bool IsControlEnabled(int number) const;

    HWND Handle() const { return hwnd_; }
    // The window of a control number (tool bar controls, the panel, the list).
    HWND Control(int number) const;
    HMENU Menu() const { return menu_; }
    EntryList& List() const { return *list_; }
    const MainState& State() const { return state_; }
    HWND StatusBar() const { return status_; }
    std::wstring StatusZoneText() const;
    bool IsReading() const { return allowClose_ != nullptr; }
    std::size_t PendingReports() const { return reports_.size(); }
    const DialogUnits& Units() const { return units_; }

    // Window
    void SetCaption(std::string_view caption) override;
    void SetStatusText(std::string_view text) override;
    void SetTimerPeriod(int hundredths) override;
    void HandleEventsUntilTimer(const std::function<bool()>& allowClose) override;
    void Redraw() override;
    void SetProgramCursor(ProgramCursor cursor) override;
    void Beep() override;
    void NoticeBox(std::string_view caption, std::string_view text) override;
    StopAnswer StopBox(std::string_view message) override;
    [[noreturn]] void EndProgramNow() override;
    void ViewQueueChanged() override;
    void SelectRow(RowNumber row) override;
    RowNumber SelectedRow() const override;
    void SwitchOffListToolTip() override;
    ListPlace PlaceOfLastListPress() const override;
    std::optional<std::string> AskOpenFileName(const FileDialogRequest& request) override;
    std::optional<std::string> AskSaveFileName(const FileDialogRequest& request) override;
    bool RunFindDialog() override;
    void RunAboutWindow() override;

    static LRESULT CALLBACK Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

  private:
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
    void BuildMenus();
    void BuildToolbar();
    void BuildToolTips();
    HWND AddButton(int number, const wchar_t* text, DWORD style, int x, int y, SIZE size);
    void OnCommand(int id, int code);
    void PostReport(const Report& report);
    void PostCommand(int number);
    // A close request; `fromSystem` for the close box, the system menu and Alt+F4, false
    // for Esc.
    void RequestClose(bool fromSystem);
    // Takes and handles one message; false once the thread's queue has been told to quit.
    [[nodiscard]] bool Pump();
    void ShowZone(const std::wstring& text);
    void ShowStatusText();
    void Layout();
    SIZE OuterSize() const;

    MainState& state_;
    ProgramWide& program_;
    // Held while the core works, given back while a box shows: the list keeps nothing per
    // row, so the memory it frees is the boxes' alone.
    app::MemoryReserve reserve_;
    HFONT windowFont_;
    HFONT controlFont_;
    DialogUnits units_;
    HWND hwnd_ = nullptr;
    HWND panel_ = nullptr;
    HWND status_ = nullptr;
    HWND tips_ = nullptr;
    HWND delays_ = nullptr;
    HWND failures_ = nullptr;
    HMENU menu_ = nullptr;
    HACCEL accelerators_ = nullptr;
    std::unique_ptr<EntryList> list_;
    std::map<int, HWND> controls_;
    std::map<int, HMENU> menus_;  // a menu's number, and the bar it sits on
    std::map<int, std::wstring> helpTexts_;
    HCURSOR programCursor_ = nullptr;

    std::wstring statusText_;
    bool helpShown_ = false;
    int timerPeriod_ = 0;
    std::deque<Report> reports_;
    const std::function<bool()>* allowClose_ = nullptr;
    bool nestedDone_ = false;
    bool closing_ = false;
    bool quit_ = false;
};

}  // namespace quorvane::win32
