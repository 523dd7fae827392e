// SPDX-License-Identifier: MIT

#pragma once

#include <functional>

#include <QBasicTimer>

#include "model/FixedText.h"
#include "ui/ControlTable.h"
#include "ui/DialogUnits.h"
#include "ui/ProcedureDialog.h"

class QLabel;
class QPushButton;

namespace quorvane::ui {

class ScreenCentring;

// HELPABOUT$WIN: the program's name and version, a line of terms and the maker's details.
// The window only shows and reports; what happens on a report is up to HelpAbout, which
// owns the window for the length of one call.
class AboutWindow : public ProcedureDialog {
  public:
    // Control numbers.
    enum Control {
        TitleFrame = 1,
        ShadowText = 2,
        FaceText = 3,
        TermsLine = 4,
        LowerFrame = 5,
        PictureFrame = 6,
        MakerParagraph = 7,
        Logo = 8,
        ContactHeading = 9,
        OkButton = 10,
    };

    // Texts the implementer is free to choose; kept here so tests see the same ones.
    static const char* const kMakerLine;
    static const char* const kMakerParagraph;
    static const char* const kWebLine;
    static const char* const kEmailLine;

    AboutWindow();

    // Shows the window centred on the screen; the other windows take no input while it
    // is open.
    void Open() override;
    // Removes the window without a close request.
    void CloseWindow() override;

    // Both title texts show `title`, the blue one over its grey shadow.
    void ShowTitle(const FixedText<30>& title);
    // Period in hundredths of a second; 0 stops the timer.
    void SetTimerPeriod(int hundredths);
    // Appends a press of a button to the window's queue: it is handled after the report
    // being handled now, as if the user had pressed it.
    void PostPress(int control);

    // The widget of a numbered control; the maker, web and e-mail lines have no number.
    QWidget* ControlWidget(int control) const { return controls_.Find(control); }
    QLabel* MakerLineLabel() const { return makerLine_; }
    QLabel* WebLineLabel() const { return webLine_; }
    QLabel* EmailLineLabel() const { return emailLine_; }

    static QFont WindowFont();
    DialogUnits Units() const { return DialogUnits(WindowFont()); }

    // The window's reports to its procedure.
    std::function<void(int control)> onCommand;  // a button pressed
    std::function<void()> onTimer;               // a timer tick

  protected:
    void timerEvent(QTimerEvent* event) override;

  private:
    // The parts of the window, created in this order: the frame around the title, its
    // two texts, the maker and terms lines; the lower frame with the picture, the maker's
    // paragraph and where to learn more; the OK button.
    void AddTitlePart(const DialogUnits& units);
    void AddLowerPart(const DialogUnits& units);
    void AddOkButton(const DialogUnits& units);

    ControlTable<QWidget> controls_;
    QLabel* shadowText_ = nullptr;
    QLabel* faceText_ = nullptr;
    QLabel* makerLine_ = nullptr;
    QLabel* webLine_ = nullptr;
    QLabel* emailLine_ = nullptr;
    QPushButton* okButton_ = nullptr;
    ScreenCentring* centring_ = nullptr;
    QBasicTimer timer_;
};

}  // namespace quorvane::ui
