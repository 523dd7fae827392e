// SPDX-License-Identifier: MIT

// Keys in the main window's list: Home and End go to the first and the last entry, with
// Ctrl or without, as in every list of the platform, and never scroll sideways.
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

}  // namespace
}  // namespace quorvane::test
