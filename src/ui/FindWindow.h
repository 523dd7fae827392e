// SPDX-License-Identifier: MIT

#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "model/FixedText.h"
#include "ui/ControlTable.h"
#include "ui/DialogUnits.h"
#include "ui/ProcedureDialog.h"

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace quorvane::ui {

class FindTextEntry;
class ScreenCentring;

// GETFINDSTR$WINDOW: asks for the search text, the direction and the case rule. The
// controls are bound to the program-wide search settings; what happens on a report is
// up to GetFindStr, which owns the dialog for the length of one call.
class FindWindow : public ProcedureDialog {
  public:
    // Control numbers.
    enum Control {
        FindPrompt = 1,
        FindTextEntryControl = 2,
        DirectionOption = 3,
        UpRadio = 4,
        DownRadio = 5,
        MatchCaseCheck = 6,
        FindNextButton = 7,
        CancelButton = 8,
    };

    FindWindow(SearchText& findText, FixedText<1>& findDirection, std::int32_t& matchCase,
               QWidget* mainWindow);

    // Shows the dialog modally at its place over the main window.
    void Open() override;
    // CloseWindow removes the dialog without a close request; the entry then does not
    // store its text.

    void EnableControl(int control, bool enabled);
    // The entry's current text in the Windows ANSI code page, before it is stored.
    std::string EntryText() const;

    QWidget* ControlWidget(int control) const { return controls_.Find(control); }

    static QFont WindowFont();
    DialogUnits Units() const { return DialogUnits(WindowFont()); }
    // How far right and down of the main window's top-left corner the dialog opens: a
    // caption height plus a border height.
    static int OffsetFromMainWindow(const QWidget* mainWindow);

    // Which radio shows a direction value: the radios are tried from the last to the
    // first, a radio whose value equals the text first, else one whose value begins with
    // the text (trailing spaces removed, not empty). -1 when none fits.
    static int RadioShowing(std::string_view direction);

    // The dialog's reports to its procedure.
    std::function<void()> onOpened;              // the first report after opening
    std::function<void(int control)> onChange;   // the entry's text changed
    std::function<void(int control)> onCommand;  // a button pressed

  protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // Creates the controls, in the order of the table, with their tab order.
    void AddControls(const DialogUnits& units);
    // Binds the controls to the values they show and to the dialog's reports.
    void ConnectControls();
    void ShowDirection();
    void StoreEntryText();

    SearchText& findText_;
    FixedText<1>& findDirection_;
    std::int32_t& matchCase_;
    QWidget* mainWindow_;

    ControlTable<QWidget> controls_;
    FindTextEntry* entry_ = nullptr;
    QRadioButton* upRadio_ = nullptr;
    QRadioButton* downRadio_ = nullptr;
    QButtonGroup* radios_ = nullptr;
    QCheckBox* matchCaseCheck_ = nullptr;
    QPushButton* findNextButton_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
    ScreenCentring* centring_ = nullptr;  // only without a main window
    bool opened_ = false;
};

}  // namespace quorvane::ui
