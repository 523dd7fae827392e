// SPDX-License-Identifier: MIT

// Keys in the main window's list: Home and End go to the first and the last entry, with
// Ctrl or without, as in every list of the platform, and never scroll sideways; Up, Down
// and the page keys move and select by rows also when the current cell's column is
// scrolled off sideways.
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

#include "support/ui/UiTestSupport.h"

namespace quorvane::test {
namespace {

class EntryListKeys : public ::testing::Test {
  protected:
    static constexpr int Rows = 300;

    void SetUp() override {
        ui::ApplyProgramLook();
        window_ = std::make_unique<ui::MainWindow>(state_, program_);
        window_->Open();
        for (int i = 0; i < Rows; ++i) {
            state_.ViewQueue.Buffer.Time = 100 * (i + 1);
            state_.ViewQueue.Buffer.Event.Assign("entry " + std::to_string(i + 1));
            ASSERT_EQ(state_.ViewQueue.Append(), error::None);
        }
        window_->ViewQueueChanged();
        QCoreApplication::processEvents();
    }
    void TearDown() override { window_->CloseWindow(); }

    MainState state_;
    ProgramWide program_;
    std::unique_ptr<ui::MainWindow> window_;
};

TEST_F(EntryListKeys, HomeAndEndGoToTheFirstAndTheLastEntry) {
    struct Case {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int expected;
    };
    const Case cases[] = {
        {"Home", Qt::Key_Home, Qt::NoModifier, 1},
        {"End", Qt::Key_End, Qt::NoModifier, Rows},
        {"Ctrl+Home", Qt::Key_Home, Qt::ControlModifier, 1},
        {"Ctrl+End", Qt::Key_End, Qt::ControlModifier, Rows},
    };
    ui::EntryList& list = window_->List();
    QScrollBar* sideways = list.horizontalScrollBar();
    QScrollBar* down = list.verticalScrollBar();
    for (const Case& c : cases) {
        // From a row in the middle, with the list scrolled sideways by none, one or two
        // columns.
        for (const int hidden : {0, 1, 2}) {
            SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(hidden) + " hidden");
            window_->SelectRow(RowNumber(Rows / 2));
            sideways->setValue(hidden);
            QCoreApplication::processEvents();
            ASSERT_EQ(list.HiddenColumns(), hidden);
            ASSERT_EQ(QApplication::focusWidget(), &list);

            QTest::keyClick(&list, c.key, c.modifiers);
            QCoreApplication::processEvents();
            EXPECT_EQ(window_->SelectedRow(), RowNumber(c.expected));
            EXPECT_EQ(list.HiddenColumns(), hidden);
            EXPECT_EQ(sideways->value(), hidden);
            // The entry gone to is in view.
            EXPECT_EQ(down->value(), c.expected == 1 ? 0 : down->maximum());
        }
    }
}

TEST_F(EntryListKeys, UpDownAndPagesMoveByRowsAlsoWithTheCellsColumnScrolledOff) {
    // The row is selected in the Time column; scrolled sideways by one or two columns that
    // column is hidden, and the keys move and select as with none hidden, keep the list
    // where it is sideways and scroll it up and down to show the row.
    ui::EntryList& list = window_->List();
    QScrollBar* sideways = list.horizontalScrollBar();
    QScrollBar* down = list.verticalScrollBar();
    const auto press = [&](Qt::Key key) {
        QTest::keyClick(&list, key);
        QCoreApplication::processEvents();
    };
    for (const int hidden : {0, 1, 2}) {
        SCOPED_TRACE(std::to_string(hidden) + " hidden");
        window_->SelectRow(RowNumber(1));
        sideways->setValue(hidden);
        QCoreApplication::processEvents();
        ASSERT_EQ(list.HiddenColumns(), hidden);
        ASSERT_EQ(down->value(), 0);
        const int page = down->pageStep();

        // Down past the last row in view scrolls by one row.
        for (int i = 0; i < page; ++i) {
            press(Qt::Key_Down);
        }
        EXPECT_EQ(window_->SelectedRow(), RowNumber(page + 1));
        EXPECT_EQ(down->value(), 1);
        press(Qt::Key_Up);
        EXPECT_EQ(window_->SelectedRow(), RowNumber(page));

        // A page down from the first row shows the row a page on at the bottom; a page up
        // goes back to the first.
        window_->SelectRow(RowNumber(1));
        QCoreApplication::processEvents();
        press(Qt::Key_PageDown);
        EXPECT_EQ(window_->SelectedRow(), RowNumber(page + 1));
        EXPECT_EQ(down->value(), 1);
        press(Qt::Key_PageUp);
        EXPECT_EQ(window_->SelectedRow(), RowNumber(1));
        EXPECT_EQ(down->value(), 0);

        // The last entry selected from the top is brought into view, and Up from there
        // selects the row above it.
        window_->SelectRow(RowNumber(Rows));
        QCoreApplication::processEvents();
        EXPECT_EQ(down->value(), down->maximum());
        press(Qt::Key_Up);
        EXPECT_EQ(window_->SelectedRow(), RowNumber(Rows - 1));
        EXPECT_EQ(down->value(), down->maximum());

        EXPECT_EQ(list.HiddenColumns(), hidden);
        EXPECT_EQ(sideways->value(), hidden);
    }
}

}  // namespace
}  // namespace quorvane::test
