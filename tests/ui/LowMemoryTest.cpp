// SPDX-License-Identifier: MIT

// The program when a log does not fit in memory: a child process runs Main with a limit
// on its address space a little above what the open window uses, and reads a log far
// larger than that. The read stops with the Stop box, the list shows the entries that
// fit, the window goes on answering, and Exit ends the run normally.
#include <QAbstractButton>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <latch>
#include <memory>
#include <string>
#include <vector>

#include "support/AddressSpace.h"
#include "support/LargeLog.h"
#include "support/ui/ChildTest.h"
#include "support/ui/UiTestSupport.h"

namespace quorvane::test {
namespace {

constexpr const char* ChildVariable = "QUORVANE_LOW_MEMORY_CHILD";
constexpr int LineCount = 1'000'000;
// Far less than the entries of the whole log need, whatever their storage.
constexpr std::size_t Headroom = std::size_t{24} << 20;

// Qt paints large images on the threads of its global pool, which it starts as it needs
// them and lets go of after half a minute without work. One started under the limit
// would take the headroom meant for the read for its stack, or could not be started and
// leave the paint waiting for it. So the pool starts every thread it may use now, and
// keeps them.
void StartEveryPoolThread() {
    QThreadPool& pool = *QThreadPool::globalInstance();
    pool.setExpiryTimeout(-1);
    const int threads = pool.maxThreadCount();
    // Each task holds its thread until all have started, so that each has its own. The
    // tasks share the latches, which outlive the last of them to let go.
    const auto started = std::make_shared<std::latch>(threads);
    const auto finished = std::make_shared<std::latch>(threads);
    for (int i = 0; i < threads; ++i) {
        pool.start([started, finished] {
            started->arrive_and_wait();
            finished->count_down();
        });
    }
    finished->wait();
}

// Run only as the child of the next test.
TEST(LowMemoryChild, AReadWithoutMemoryEndsWithTheStopBoxAndTheWindowGoesOn) {
    if (qEnvironmentVariableIsEmpty(ChildVariable)) {
        GTEST_SKIP() << "runs as a child process of LowMemory.AReadWithoutMemory...";
    }
    InTempFolder folder;
    folder.Dir().Write("bootlog.txt", LargeLog(LineCount));
    ProgramWide program;
    UiScript script;
    ui::MainWindow* window = nullptr;
    std::vector<std::string> boxes;
    bool firstBoxDuringTheRead = false;
    // Answers Ignore to a Stop box that is open.
    const auto ignoreBox = [&] {
        QMessageBox* box = ActiveBox();
        if (box == nullptr) {
            return;
        }
        boxes.push_back(box->text().toStdString());
        if (boxes.size() == 1) {
            const QString status = window->StatusZoneText();
            firstBoxDuringTheRead =
                status.startsWith("Reading log file ") && status != "Reading log file 100%";
        }
        if (QAbstractButton* ignore = ButtonWithText(*box, "&Ignore")) {
            ignore->click();
        }
    };
    const auto settled = [&] {
        ignoreBox();
        return ActiveBox() == nullptr && !window->IsReading() && window->StatusZoneText() == "";
    };

    script.Do([&] {
        StartEveryPoolThread();
        LimitAddressSpace(Headroom);
        QTest::mouseClick(window->Control(ui::control::StartButton), Qt::LeftButton);
    });
    script.WaitFor("the read over and the list rebuilt",
                   [&] { return settled() && !boxes.empty(); });
    int rows = 0;
    script.Do([&] {
        rows = window->List().Model().rowCount();
        const QAbstractItemModel& model = window->List().Model();
        EXPECT_EQ(model.index(0, 2).data().toString().toStdString(), LargeLogEvent(0));
        EXPECT_EQ(window->SelectedRow(), RowNumber(1));
        QTest::keyClick(&window->List(), Qt::Key_Down);
    });
    script.WaitFor("the next row selected", [&] { return window->SelectedRow() == RowNumber(2); });
    // A sort, which may or may not find the memory it needs.
    script.Do([&] {
        QTest::mouseClick(HeadingStrip(*window), Qt::LeftButton, {}, HeadingPoint(*window, 0));
    });
    script.WaitFor("the sort over",
                   [&] { return settled() && window->List().toolTip().isEmpty(); });
    script.Do([&] { window->Item(ui::control::ExitItem)->trigger(); });

    RunMain(program, script,
            {.TimeoutMs = 60000, .Window = &window, .Opened = [](ui::MainWindow& opened) {
                 opened.activateWindow();
             }});

    ASSERT_FALSE(boxes.empty());
    EXPECT_TRUE(firstBoxDuringTheRead);
    for (const std::string& box : boxes) {
        EXPECT_EQ(box, "Insufficient Memory");
    }
    EXPECT_LE(boxes.size(), 3u);  // the read's, the rebuild's, the sort's
    EXPECT_GT(rows, 0);
    EXPECT_LT(rows, LineCount);
}

TEST(LowMemory, AReadWithoutMemoryEndsWithTheStopBoxAndTheWindowGoesOn) {
    if (!AddressSpaceLimitUsable) {
        GTEST_SKIP() << "the address space limit does not work under AddressSanitizer";
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(ChildVariable, "1");
    ExpectChildSuitePasses("LowMemoryChild", environment);
}

}  // namespace
}  // namespace quorvane::test
