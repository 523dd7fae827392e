// SPDX-License-Identifier: MIT

#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/FixedText.h"
#include "model/RowNumber.h"

namespace quorvane {

enum class ProgramCursor {
    Cleared,  // each control shows its own cursor again
    Busy,     // the standard hourglass
    Arrow,    // the standard arrow
};

enum class StopAnswer { Abort, Ignore };

struct FileType {
    std::string Description;
    std::string Pattern;
};

// The file types of both file dialogs, the log's and the export's: text files, then all.
std::vector<FileType> TextFileTypes();
// The fixed numbers of the main window's controls.
namespace control {
inline constexpr int FileMenu = 1;
inline constexpr int OpenItem = 2;
inline constexpr int SaveAsItem = 3;
inline constexpr int ExitItem = 4;
inline constexpr int SearchMenu = 5;
inline constexpr int FindItem = 6;
inline constexpr int FindNextItem = 7;
inline constexpr int HelpMenu = 8;
inline constexpr int AboutItem = 9;
inline constexpr int StartButton = 10;
inline constexpr int ShowDelaysCheck = 11;
inline constexpr int ShowFailuresCheck = 12;
inline constexpr int ToolbarPanel = 13;
inline constexpr int EntryList = 14;
inline constexpr int OpenPreviousItem = 15;  // File > Open Previous Boot
}  // namespace control

// One report of the main window to its procedure.
struct Report {
    enum class Kind {
        Opening,    // the first report after the window opened
        Command,    // a menu item, the button or a check box; `control` says which
        Close,      // close box, system menu Close, Alt+F4 or Esc
        ListPress,  // a plain left press on EntryList, after the list has handled it
    };
    Kind kind = Kind::Opening;
    int control = 0;
    int keyCode = 0;  // the current key code when the report was given
};

// Where a press on the list landed. zone Inside: in a column's heading or cells; Border:
// within three border widths of the right edge of "Time" or "Duration", where the list
// starts resizing that column; Outside: anywhere else (right of the last column, below
// the last entry).
struct ListPlace {
    enum class Zone { Inside, Border, Outside };
    Zone zone = Zone::Outside;
    int column = 0;  // 1 to 3; for Border the column whose right edge it is; 0 Outside
    int row = -1;    // 0 the heading strip, 1-based entry, -1 below the last entry
};

// Where a press among the list's cells falls: in the 0-based `column` at `row`, or
// Outside when there is no column (-1) or no entry (-1) there.
inline ListPlace CellPlace(int column, int row) {
    if (column < 0 || row == -1) {
        return {ListPlace::Zone::Outside, 0, row};
    }
    return {ListPlace::Zone::Inside, column + 1, row};
}

// The longest path the program keeps (LogFileName, SaveFileName).
inline constexpr std::size_t LongestPath = FileNameText::Length;

// False for a name the file dialogs cannot start with: empty, or holding a control
// character or one of < > " | ? *.
bool IsWellFormedPath(std::string_view path);

struct FileDialogRequest {
    std::string Title;
    std::vector<FileType> Types;  // the first is selected when the dialog opens
    std::string InitialName;      // may be empty
    bool MustExist = false;       // open: the file and its folder must exist
    bool ConfirmReplace = false;  // save: ask before an existing file is replaced
};

// What the core routines need from the main window. The Qt and the Win32 windows
// implement it, the command line and the benchmarks a window without a screen
// (SilentWindow.h); the core tests use a fake. Texts are bytes in the Windows ANSI code
// page.
class Window {
  public:
    virtual ~Window() = default;

    // Shows the window, with its timer running, and gives the opening report.
    virtual void Open() = 0;
    // The next report, waiting for the user when there is none.
    virtual Report NextReport() = 0;
    // Removes the window from the screen; it gives no further reports. It may still be
    // told that the list changed (ViewQueueChanged), as the shutdown empties it.
    virtual void CloseWindow() = 0;

    virtual void SetCaption(std::string_view caption) = 0;
    virtual void SetStatusText(std::string_view text) = 0;
    // How far the read of the log has come, `percent` from 0 to 100. By default the
    // status text "Reading log file N%".
    virtual void ShowProgress(int percent);
    // Period in hundredths of a second; 0 stops the timer.
    virtual void SetTimerPeriod(int hundredths) = 0;
    // Handles the window's pending events until its next timer event. Commands of the
    // window are consumed and not carried out meanwhile. Each close request is passed to
    // `allowClose`: false cancels it; true lets the close go ahead, and the handling
    // ends once the events already waiting have been handled.
    virtual void HandleEventsUntilTimer(const std::function<bool()>& allowClose) = 0;
    virtual void Redraw() = 0;
    virtual void SetProgramCursor(ProgramCursor cursor) = 0;
    virtual void Beep() = 0;

    // A modal box with the information icon and "OK". In `text` every "|" and every
    // carriage return starts a new line.
    virtual void NoticeBox(std::string_view caption, std::string_view text) = 0;
    // The modal "Stop" box with the error icon, "&Abort" (default) and "&Ignore".
    virtual StopAnswer StopBox(std::string_view message) = 0;
    // Ends the program at once, open files closed; used after Abort.
    [[noreturn]] virtual void EndProgramNow() = 0;

    // The list shows the current contents and order of ViewQueue again.
    virtual void ViewQueueChanged() = 0;
    // Makes `row` of the list the selected row, scrolls it into view and gives the list
    // the focus; row 0, or an empty list, leaves no row selected.
    virtual void SelectRow(RowNumber row) = 0;
    // The selected row, 0 when none.
    virtual RowNumber SelectedRow() const = 0;
    virtual void SwitchOffListToolTip() = 0;
    // Where the most recent press on the list landed.
    virtual ListPlace PlaceOfLastListPress() const = 0;

    // Enables or disables the control, menu item or menu numbered `control`.
    virtual void EnableControl(int control, bool enabled) = 0;
    // Appends a command report for `control`; it is handled after the current one.
    virtual void Post(int control) = 0;

    // The platform's file dialogs; the chosen full path, or nothing when cancelled.
    virtual std::optional<std::string> AskOpenFileName(const FileDialogRequest& request) = 0;
    virtual std::optional<std::string> AskSaveFileName(const FileDialogRequest& request) = 0;
    // The Find dialog over the window, editing FindText, FindDirection and MatchCase;
    // true when the user pressed "Find Next".
    [[nodiscard]] virtual bool RunFindDialog() = 0;
    // The About window as the Help menu shows it: it stays until the user closes it, the
    // main window taking no input meanwhile.
    virtual void RunAboutWindow() = 0;
};

// Shows the Stop box with the message of `code`; Abort ends the program at once.
void ShowStopBox(Window& window, int code);

}  // namespace quorvane
