// SPDX-License-Identifier: MIT

#pragma once

#include <QMainWindow>
#include <QTimer>

#include <deque>
#include <functional>
#include <optional>

#include "app/MemoryReserve.h"
#include "state/MainState.h"
#include "state/ProgramWide.h"
#include "state/Window.h"
#include "ui/ControlTable.h"
#include "ui/DialogUnits.h"

class QAction;
class QCheckBox;
class QDropEvent;
class QMimeData;
class QEventLoop;
class QLabel;
class QMenu;

namespace quorvane::ui {

class EntryList;
class ScreenCentring;

// The main window's control numbers are the core's (state/Window.h).
namespace control = quorvane::control;

// MAIN$WIN: the main window, built from its layout with every position in dialog units
// of Arial 9 pt. Its reports go into a queue that Main takes them from one at a time.
class MainWindow : public QMainWindow, public Window {
  public:
    static constexpr int ClientWidthUnits = 275;
    static constexpr int ClientHeightUnits = 180;
    static constexpr int ToolbarHeightUnits = 17;

    // Builds the window, binding the check boxes to ShowDelays and ShowFailures and the
    // list to ViewQueue; it is not shown yet.
    MainWindow(MainState& state, ProgramWide& program);
    ~MainWindow() override;

    // Centred on the screen.
    void Open() override;
    void CloseWindow() override;

    // Appends a command report for control `number`; it is handled after the current one.
    void Post(int number) override;
    // The next report, waiting for the user when there is none. Before waiting, every
    // control shows what it is bound to.
    Report NextReport() override;

    void EnableControl(int number, bool enabled) override;
    bool IsControlEnabled(int number) const;

    // The parts of the window by number, for the procedures and for tests.
    QAction* Item(int number) const { return items_.Find(number); }
    QWidget* Control(int number) const { return controls_.Find(number); }
    QMenu* Menu(int number) const { return menus_.Find(number); }
    EntryList& List() const { return *list_; }
    QWidget* Toolbar() const { return toolbar_; }
    const DialogUnits& Units() const { return units_; }
    QFont WindowFont() const { return windowFont_; }
    QFont ControlFont() const { return controlFont_; }
    // What the status zone shows now (a menu help text or StatusText).
    QString StatusZoneText() const;
    bool IsReading() const { return allowClose_ != nullptr; }
    // Reads the log of `path`, named on the command line or dropped on the window, as if
    // the user had chosen it in Open: a name that fails shows the box that says why.
    void OpenNamedLog(const QString& path);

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

  protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    void BuildMenus();
    void BuildToolbar(QWidget* client);
    QAction* AddItem(QMenu* menu, int number, const QString& text, const QKeySequence& key,
                     const QString& help);
    void PostReport(const Report& report);
    void PostCommand(int number);
    // A close request; `event` is null for one from Esc.
    void RequestClose(QCloseEvent* event);
    void ShowZone(const QString& text);
    void ShowHelpOf(QAction* action);
    void ShowStatusText();
    // The local file a drag brings, when the window takes it now: the first of its
    // files, not a folder, and no read under way.
    std::optional<QString> DroppableFile(const QMimeData* mime) const;
    void FitClientArea();
    // Makes the window the one that takes the keyboard, after it opened or a window over
    // it closed: without a window manager nothing else would.
    void TakeInput();

    MainState& state_;
    ProgramWide& program_;
    // Memory held for the boxes and the list's rows once the core has run out of memory: taken
    // first, so that the lists meet any limit while it is still held.
    app::MemoryReserve reserve_;
    QFont windowFont_;
    QFont controlFont_;
    DialogUnits units_;

    QWidget* toolbar_ = nullptr;
    QCheckBox* delays_ = nullptr;
    QCheckBox* failures_ = nullptr;
    EntryList* list_ = nullptr;
    QLabel* zone_ = nullptr;
    ScreenCentring* centring_ = nullptr;
    ControlTable<QAction> items_;
    ControlTable<QMenu> menus_;
    ControlTable<QWidget> controls_;

    QString statusText_;
    bool helpShown_ = false;

    QTimer timer_;
    std::deque<Report> reports_;
    QEventLoop* waiting_ = nullptr;  // Main waiting for a report
    QEventLoop* nested_ = nullptr;   // the handling of a progress point of the reader
    const std::function<bool()>* allowClose_ = nullptr;
    bool closing_ = false;  // CloseWindow: the close goes ahead
};

}  // namespace quorvane::ui
