// SPDX-License-Identifier: MIT

// The About window in the running program: the start-up splash comes first and alone,
// and Help > About holds the main window still until the user closes it.
#include <QElapsedTimer>
#include <QTimer>

#include <gtest/gtest.h>

#include "support/ui/AboutAndFindDriver.h"
#include "support/ui/UiTestSupport.h"
#include "ui/AboutWindow.h"

namespace quorvane::test {
namespace {

// Runs the whole program through RunMain and checks how the About window and the main window share
// the screen. In the splash tests a polling timer, ticking inside the splash's own event loop,
// notes what is visible, and the script gets its one closing step only when the main window opens.
// The menu test queues its steps first; they then run from the main window's loop and, while it is
// open, the About window's.
const char* const kAboutName = "HELPABOUT$WIN";

bool AboutIsOpen() {
    auto* window = VisibleWindow<ui::AboutWindow>(kAboutName);
    return window != nullptr && QApplication::activeWindow() == window;
}

class AboutInMainWindow : public ::testing::Test {
  protected:
    void SetUp() override { ui::ApplyProgramLook(); }

    // Runs Main with the splash. `onSplash` runs once while the splash is open.
    void RunWithSplash(const std::function<void()>& onSplash) {
        QTimer watch;
        watch.setInterval(5);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            const bool splash = VisibleWindow<ui::AboutWindow>(kAboutName) != nullptr;
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                if (splash && widget->isVisible() && dynamic_cast<ui::MainWindow*>(widget)) {
                    mainWhileSplash_ = true;
                }
            }
            // The flag is set before the call, so that a tick arriving while `onSplash` runs
            // cannot start it again.
            if (splash && AboutIsOpen() && !splashSeen_) {
                splashSeen_ = true;
                onSplash();
            }
        });
        watch.start();
        clock_.start();
        RunMain(program_, script_,
                {.ShowSplash = true, .Window = &window_, .Opened = [this](ui::MainWindow&) {
                     openedAfterMs_ = clock_.elapsed();
                     splashOpenAtOpening_ = VisibleWindow<QWidget>(kAboutName) != nullptr;
                     // RunMain starts the script after this callback, so a step added here is
                     // still in time.
                     script_.Do([this] {
                         program_.KeyCode = keycode::LeftButton;  // as a click on the close box
                         window_->close();
                     });
                 }});
    }

    InTempFolder folder_;
    ProgramWide program_;
    UiScript script_;
    ui::MainWindow* window_ = nullptr;
    QElapsedTimer clock_;
    bool splashSeen_ = false;
    bool mainWhileSplash_ = false;
    // Starts as true, and the time below as -1, so that a run in which the main window never opens
    // fails the checks.
    bool splashOpenAtOpening_ = true;
    qint64 openedAfterMs_ = -1;
};

TEST_F(AboutInMainWindow, TheSplashClosesItselfAfterASecondAndOnlyThenTheMainWindowOpens) {
    RunWithSplash([] {});
    EXPECT_TRUE(splashSeen_);
    EXPECT_FALSE(mainWhileSplash_) << "the main window showed while the splash was open";
    EXPECT_FALSE(splashOpenAtOpening_);
    EXPECT_GE(openedAfterMs_, 940);  // the one-second timer, coarse by up to 5 %
}

TEST_F(AboutInMainWindow, EscClosesTheSplashAtOnceAndTheMainWindowOpens) {
    RunWithSplash([] { PressKey(Qt::Key_Escape); });
    EXPECT_TRUE(splashSeen_);
    EXPECT_FALSE(mainWhileSplash_);
    EXPECT_FALSE(splashOpenAtOpening_);
    EXPECT_GE(openedAfterMs_, 0);
    EXPECT_LT(openedAfterMs_, 900);
}

TEST_F(AboutInMainWindow, HelpAboutHoldsTheMainWindowStillUntilItIsClosed) {
    folder_.Dir().Write("bootlog.txt", SmallLog);
    QElapsedTimer open;
    // The trigger has to return before the About window's loop runs: UiScript ignores ticks while
    // a step is busy, so the waits below would otherwise never be polled.
    script_.Do([this] { window_->Item(ui::control::AboutItem)->trigger(); });
    script_.WaitFor("the About window", [&open] {
        // Restarted at each poll, so the time counts from the poll that found the window open.
        open.start();
        return AboutIsOpen();
    });
    // A click on Start reaches nothing while the About window is open.
    script_.Do([this] { ClickOn(window_->Control(ui::control::StartButton)); });
    script_.WaitFor("more than the splash's second", [&open] { return open.elapsed() > 1200; });
    script_.Do([this] {
        EXPECT_TRUE(AboutIsOpen());
        EXPECT_EQ(window_->List().Model().rowCount(), 0);
        PressKey(Qt::Key_Return);
    });
    script_.WaitFor("the About window closed",
                    [] { return VisibleWindow<QWidget>(kAboutName) == nullptr; });
    script_.Do([this] { ClickOn(window_->Control(ui::control::StartButton)); });
    // The same click now fills the list, so the earlier one was held back by the open window and
    // did not just miss the button.
    script_.WaitFor("the log", [this] { return ShownRows(*window_) == SmallLogRows; });
    script_.Do([this] {
        program_.KeyCode = keycode::LeftButton;
        window_->close();
    });
    RunMain(program_, script_, {.Window = &window_});
}

}  // namespace
}  // namespace quorvane::test
