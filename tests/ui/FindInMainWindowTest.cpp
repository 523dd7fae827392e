// SPDX-License-Identifier: MIT

// Find and Find Next in the running program: Ctrl+F opens the Find dialog over the main
// window, Enter searches at once and selects the match, F3 moves on, the direction and a
// sort change where the search goes.
#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>

#include <gtest/gtest.h>

#include "support/ui/AboutAndFindDriver.h"
#include "support/ui/UiTestSupport.h"
#include "ui/FindWindow.h"

namespace quorvane::test {
namespace {

// Ten timed lines; "needle" is in rows 3 and 8. Sorted by event, the eight "k" rows come
// first, then "needle A" (row 8 before) and "needle B" (row 3 before).
constexpr const char* NeedleLog =
    "[00000100] k0\r\n"
    "[00000110] k1\r\n"
    "[00000120] needle B\r\n"
    "[00000130] k3\r\n"
    "[00000140] k4\r\n"
    "[00000150] k5\r\n"
    "[00000160] k6\r\n"
    "[00000170] needle A\r\n"
    "[00000180] k8\r\n"
    "[00000190] k9\r\n";

class FindInMainWindow : public ::testing::Test {
  protected:
    void SetUp() override {
        ui::ApplyProgramLook();
        folder_.Dir().Write("bootlog.txt", NeedleLog);
    }

    ui::FindWindow* OpenFindDialog() const {
        auto* dialog = VisibleWindow<ui::FindWindow>("GETFINDSTR$WINDOW");
        return dialog != nullptr && QApplication::activeWindow() == dialog ? dialog : nullptr;
    }

    void StartAndWaitForTheLog() {
        script_.Do([this] {
            QTest::mouseClick(window_->Control(ui::control::StartButton), Qt::LeftButton);
        });
        script_.WaitFor("the log", [this] {
            return ShownRows(*window_).size() == 10 && window_->SelectedRow() == RowNumber(1);
        });
    }
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        script_.Do([key, modifiers] { PressKey(key, modifiers); });
    }
    void WaitForFindDialog() {
        script_.WaitFor("the Find dialog", [this] { return OpenFindDialog() != nullptr; });
    }
    void WaitForSelection(int row) {
        script_.WaitFor("row " + std::to_string(row), [this, row] {
            return OpenFindDialog() == nullptr && window_->SelectedRow() == RowNumber(row) &&
                   QApplication::focusWidget() == &window_->List();
        });
    }
    // As a click on the close box does: a mouse press, then the close request.
    void CloseMainWindow() {
        script_.Do([this] {
            program_.KeyCode = keycode::LeftButton;
            window_->close();
        });
    }
    std::string SelectedEvent() const {
        const auto rows = ShownRows(*window_);
        const auto row = window_->SelectedRow().Value();
        return row >= 1 && row <= static_cast<std::int64_t>(rows.size())
                   ? rows[static_cast<std::size_t>(row - 1)]
                   : std::string();
    }
    void Run() { RunMain(program_, script_, {.Window = &window_}); }

    InTempFolder folder_;
    ProgramWide program_;
    UiScript script_;
    ui::MainWindow* window_ = nullptr;
};

// A press in the empty area below the last entry does nothing: the selection stays, so
// Find Next goes on from it instead of from the top.
TEST_F(FindInMainWindow, APressBelowTheLastEntryKeepsTheSelectionForFindNext) {
    program_.FindText.Assign("needle");
    StartAndWaitForTheLog();
    script_.Do([this] { window_->SelectRow(RowNumber(5)); });
    script_.Do([this] {
        ui::EntryList& list = window_->List();
        const QRect last = list.visualRect(list.Model().index(9, 2));
        const QPoint below(last.center().x(), last.bottom() + 4);
        ASSERT_LT(below.y(), list.viewport()->height());
        ASSERT_FALSE(list.indexAt(below).isValid());
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, below);
        EXPECT_EQ(window_->SelectedRow(), RowNumber(5));
        // Pressed there and dragged onto an entry, the button selects nothing either.
        const QPoint onFirst = list.visualRect(list.Model().index(0, 2)).center();
        QTest::mousePress(list.viewport(), Qt::LeftButton, {}, below);
        QTest::mouseMove(list.viewport(), onFirst);
        QTest::mouseRelease(list.viewport(), Qt::LeftButton, {}, onFirst);
        EXPECT_EQ(window_->SelectedRow(), RowNumber(5));
    });
    Key(Qt::Key_F3);
    WaitForSelection(8);
    CloseMainWindow();
    Run();
}

TEST_F(FindInMainWindow, CtrlFFindsDownwardsF3MovesOnAndUpwardsSearchesBack) {
    StartAndWaitForTheLog();
    script_.Do([this] { window_->SelectRow(RowNumber(5)); });
    Key(Qt::Key_F, Qt::ControlModifier);
    WaitForFindDialog();
    script_.Do([this] {
        ui::FindWindow* dialog = OpenFindDialog();
        const int offset = ui::FindWindow::OffsetFromMainWindow(window_);
        EXPECT_GT(offset, 0);
        EXPECT_EQ(dialog->pos(), window_->pos() + QPoint(offset, offset));
        TypeText(QStringLiteral("needle"));
        PressKey(Qt::Key_Return);
    });
    WaitForSelection(8);

    // Nothing below row 8: a beep, and the selection stays. The next Ctrl+F is handled
    // after F3, so by the time the dialog is open F3 has had its effect.
    Key(Qt::Key_F3);
    Key(Qt::Key_F, Qt::ControlModifier);
    WaitForFindDialog();
    script_.Do([this] {
        EXPECT_EQ(window_->SelectedRow(), RowNumber(8));
        const ui::FindWindow* dialog = OpenFindDialog();
        EXPECT_EQ(
            dynamic_cast<QLineEdit*>(dialog->ControlWidget(ui::FindWindow::FindTextEntryControl))
                ->text(),
            QStringLiteral("needle"));
        PressKey(Qt::Key_U, Qt::AltModifier);
    });
    script_.WaitFor("Up chosen", [this] { return program_.FindDirection.View() == "U"; });
    Key(Qt::Key_Return);
    WaitForSelection(3);

    // Upwards from row 3 there is no match: the selection stays. Find, then Cancel: no
    // search runs.
    Key(Qt::Key_F3);
    Key(Qt::Key_F, Qt::ControlModifier);
    WaitForFindDialog();
    script_.Do([this] { ClickOn(OpenFindDialog()->ControlWidget(ui::FindWindow::CancelButton)); });
    WaitForSelection(3);
    CloseMainWindow();
    Run();
    EXPECT_EQ(program_.FindText.Trimmed(), "needle");
}

// Alt+F in the dialog searches for the word just typed, not the one searched before.
TEST_F(FindInMainWindow, AltFSearchesForTheWordJustTyped) {
    program_.FindText.Assign("k3");
    StartAndWaitForTheLog();
    Key(Qt::Key_F, Qt::ControlModifier);
    WaitForFindDialog();
    script_.Do([] {
        TypeText(QStringLiteral("needle"));
        PressKey(Qt::Key_F, Qt::AltModifier);
    });
    WaitForSelection(3);
    script_.Do([this] { EXPECT_TRUE(SelectedEvent().ends_with("needle B")); });
    Key(Qt::Key_F3);
    WaitForSelection(8);
    CloseMainWindow();
    Run();
    EXPECT_EQ(program_.FindText.Trimmed(), "needle");
}

TEST_F(FindInMainWindow, AfterASortTheSearchFollowsTheNewOrder) {
    StartAndWaitForTheLog();
    script_.Do([this] {
        QTest::mouseClick(HeadingStrip(*window_), Qt::LeftButton, {}, HeadingPoint(*window_, 2));
    });
    script_.WaitFor("sorted by event", [this] {
        const auto rows = ShownRows(*window_);
        return rows.size() == 10 && rows[8].ends_with("needle A") && rows[9].ends_with("needle B");
    });
    script_.Do([this] { window_->SelectRow(RowNumber(1)); });
    Key(Qt::Key_F, Qt::ControlModifier);
    WaitForFindDialog();
    script_.Do([] {
        TypeText(QStringLiteral("NEEDLE"));  // case is ignored while Match case is clear
        PressKey(Qt::Key_Return);
    });
    WaitForSelection(9);
    script_.Do([this] { EXPECT_TRUE(SelectedEvent().ends_with("needle A")); });
    Key(Qt::Key_F3);
    WaitForSelection(10);
    script_.Do([this] { EXPECT_TRUE(SelectedEvent().ends_with("needle B")); });
    CloseMainWindow();
    Run();
}

// Esc closed the dialog and is the last key pressed; the close box still closes the
// main window at the first click.
TEST_F(FindInMainWindow, EscInTheDialogDoesNotHoldBackTheCloseBox) {
    StartAndWaitForTheLog();
    Key(Qt::Key_F, Qt::ControlModifier);
    WaitForFindDialog();
    script_.Do([] { PressKey(Qt::Key_Escape); });
    script_.WaitFor("dialog closed", [this] { return OpenFindDialog() == nullptr; });
    script_.Do([this] {
        EXPECT_EQ(program_.KeyCode, keycode::Escape);
        window_->close();
    });
    Run();
}

TEST_F(FindInMainWindow, MatchCaseMakesTheSearchFail) {
    StartAndWaitForTheLog();
    script_.Do([this] { window_->SelectRow(RowNumber(1)); });
    Key(Qt::Key_F, Qt::ControlModifier);
    WaitForFindDialog();
    script_.Do([] {
        TypeText(QStringLiteral("NEEDLE"));
        PressKey(Qt::Key_C, Qt::AltModifier);
    });
    script_.WaitFor("Match case ticked", [this] { return program_.MatchCase == 1; });
    Key(Qt::Key_Return);
    script_.WaitFor("dialog closed", [this] { return OpenFindDialog() == nullptr; });
    // A following Find Next is handled after the failed search; the row stays 1.
    Key(Qt::Key_F3);
    Key(Qt::Key_F, Qt::ControlModifier);
    WaitForFindDialog();
    script_.Do([this] {
        EXPECT_EQ(window_->SelectedRow(), RowNumber(1));
        PressKey(Qt::Key_Escape);
    });
    CloseMainWindow();
    Run();
}

// The keys are the menu items' shortcuts wherever the focus is in the window; neither
// presses the focused control.
class FindKeys : public FindInMainWindow, public ::testing::WithParamInterface<int> {
  protected:
    void FocusAndPress(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        script_.Do([this, key, modifiers] {
            QWidget* target = window_->Control(GetParam());
            target->setFocus();
            EXPECT_EQ(QApplication::focusWidget(), target);
            QTest::keyClick(target, key, modifiers);
        });
    }
};

TEST_P(FindKeys, CtrlFAndF3ActAsTheMenuItemsOnAnyFocus) {
    StartAndWaitForTheLog();
    FocusAndPress(Qt::Key_F, Qt::ControlModifier);
    WaitForFindDialog();
    script_.Do([] {
        TypeText(QStringLiteral("needle"));
        PressKey(Qt::Key_Return);
    });
    WaitForSelection(3);
    FocusAndPress(Qt::Key_F3);
    script_.WaitFor("row 8", [this] { return window_->SelectedRow() == RowNumber(8); });
    script_.Do([this] {
        EXPECT_EQ(ShownRows(*window_).size(), 10U);
        for (const int box : {ui::control::ShowDelaysCheck, ui::control::ShowFailuresCheck}) {
            EXPECT_FALSE(qobject_cast<QCheckBox*>(window_->Control(box))->isChecked());
        }
    });
    CloseMainWindow();
    Run();
}

INSTANTIATE_TEST_SUITE_P(Focus, FindKeys,
                         ::testing::Values(ui::control::ShowDelaysCheck,
                                           ui::control::ShowFailuresCheck,
                                           ui::control::StartButton));

}  // namespace
}  // namespace quorvane::test
