// SPDX-License-Identifier: MIT

// The main window during a read of a large log: progress, Esc, a close request, and the
// window's own commands, which are consumed and not carried out.
#include <QAbstractItemModelTester>
#include <QCheckBox>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "bootlog/CheckLogFile.h"
#include "bootlog/ReadLog.h"
#include "support/ui/LargeLog.h"
#include "support/ui/UiTestSupport.h"
#include "ui/KeyCodes.h"
#include "views/ApplyFilters.h"
#include "views/SortByColumn.h"

namespace quorvane::test {
namespace {

constexpr int LineCount = LargeLogLines;
constexpr int FailureEvery = LargeLogFailureEvery;

TEST(Reading, EscStopsTheReadWithTheLinesReadSoFar) {
    ui::ApplyProgramLook();
    InTempFolder folder;
    folder.Dir().Write("bootlog.txt", LargeLog());
    MainState state;
    ProgramWide program;
    program.LogFileName.Assign("bootlog.txt");
    ui::KeyCodeFilter keyCodes(program);
    qApp->installEventFilter(&keyCodes);
    ui::MainWindow window(state, program);
    window.Open();
    SteppingClock clock;
    const Context ctx{state, program, window, clock};
    QAbstractItemModelTester tester(&window.List().Model(),
                                    QAbstractItemModelTester::FailureReportingMode::Fatal);

    UiScript script;
    QString progress;
    bool busyWhileReading = false;
    script.WaitFor("a progress point", [&] {
        progress = window.StatusZoneText();
        return window.IsReading() && progress != "Reading log file 0%";
    });
    script.Do([&] {
        busyWhileReading = QApplication::overrideCursor() != nullptr &&
                           QApplication::overrideCursor()->shape() == Qt::WaitCursor;
        QTest::keyClick(&window.List(), Qt::Key_Escape);
    });
    script.Start(&window, &program);

    CheckLogFile(ctx);
    ASSERT_GT(state.LogFileSize, 0);
    ReadLog(ctx);

    EXPECT_TRUE(progress.startsWith("Reading log file ")) << progress.toStdString();
    EXPECT_TRUE(busyWhileReading);
    EXPECT_TRUE(state.ReadAborted);
    EXPECT_FALSE(state.CloseRequested);
    EXPECT_GT(state.LogQueue.Count(), 0u);
    EXPECT_LT(state.LogQueue.Count(), static_cast<std::size_t>(LineCount));
    EXPECT_EQ(window.StatusZoneText(), "Reading log file 100%");
    EXPECT_EQ(program.KeyCode, 0);  // so that a later close box is not taken for Esc
    EXPECT_TRUE(window.isVisible());
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::ArrowCursor);

    ApplyFilters(ctx);
    EXPECT_EQ(window.List().Model().rowCount(), static_cast<int>(state.LogQueue.Count()));
    EXPECT_EQ(window.SelectedRow(), RowNumber(1));
    state.ClickedColumn = 3;
    SortByColumn(ctx);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);  // cleared, not forced to an arrow

    qApp->removeEventFilter(&keyCodes);
    window.CloseWindow();
}

class ReadingThroughMain : public ::testing::Test {
  protected:
    void SetUp() override { folder_.Dir().Write("bootlog.txt", LargeLog()); }
    void Run() {
        RunMain(program_, script_,
                {.Clock = &clock_,
                 .TimeoutMs = 60000,
                 .Window = &window_,
                 .CheckListModel = true,
                 .Opened = [this](ui::MainWindow& window) {
                     QObject::connect(
                         &window.List().Model(), &QAbstractItemModel::modelReset, [this, &window] {
                             rowsShownMost_ =
                                 std::max(rowsShownMost_, window.List().Model().rowCount());
                         });
                 }});
    }
    void StartAndWaitForTheRead() {
        script_.Do([this] {
            QTest::mouseClick(window_->Control(ui::control::StartButton), Qt::LeftButton);
        });
        // Past the first progress point, which comes before the first line is read.
        script_.WaitFor("reading", [this] {
            return window_->IsReading() && window_->StatusZoneText() != "Reading log file 0%";
        });
    }

    InTempFolder folder_;
    ProgramWide program_;
    SteppingClock clock_;
    UiScript script_;
    ui::MainWindow* window_ = nullptr;
    int rowsShownMost_ = 0;  // the most rows the list showed after a rebuild
};

TEST_F(ReadingThroughMain, ACloseRequestEndsTheProgramOnceTheReadIsOver) {
    StartAndWaitForTheRead();
    script_.Do([this] {
        EXPECT_EQ(program_.KeyCode, keycode::LeftButton);
        window_->close();  // the close box
        EXPECT_FALSE(window_->isVisible());
    });
    // No more input: Main ends by itself, after the read stopped at its next progress
    // point and the list was rebuilt from the lines read so far.
    Run();
    EXPECT_GT(rowsShownMost_, 0);
    EXPECT_LT(rowsShownMost_, LineCount);
}

TEST_F(ReadingThroughMain, CommandsChosenDuringTheReadAreNotCarriedOut) {
    StartAndWaitForTheRead();
    script_.Do([this] {
        QTest::keyClick(&window_->List(), Qt::Key_X, Qt::ControlModifier);  // Exit
        window_->Item(ui::control::OpenItem)->trigger();
        QTest::mouseClick(window_->Control(ui::control::StartButton), Qt::LeftButton);
        QTest::mouseClick(HeadingStrip(*window_), Qt::LeftButton, {}, HeadingPoint(*window_, 0));
    });
    script_.WaitFor("the whole log", [this] {
        return !window_->IsReading() && window_->List().Model().rowCount() == LineCount;
    });
    script_.Do([this] {
        // Neither the Open dialog, nor a second read, nor the end of the program.
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        EXPECT_TRUE(window_->isVisible());
        EXPECT_EQ(window_->List().toolTip(), "Click headings to sort on column");
        EXPECT_EQ(window_->StatusZoneText(), "");
        // The loop goes on: a check box now rebuilds the list.
        QTest::mouseClick(window_->Control(ui::control::ShowFailuresCheck), Qt::LeftButton);
    });
    script_.WaitFor("failures only", [this] {
        return window_->List().Model().rowCount() == LineCount / FailureEvery;
    });
    script_.Do([this] { window_->close(); });
    Run();
}

}  // namespace
}  // namespace quorvane::test
