// SPDX-License-Identifier: MIT

// Main's start-up: the About splash first, alone, then the main window in its opening
// state; "C:\" cannot be the working folder here, so the current one stays.
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>

#include "support/ui/UiTestSupport.h"

namespace quorvane::test {
namespace {

TEST(StartUp, SplashFirstThenTheMainWindowInItsOpeningState) {
    InTempFolder folder;
    ProgramWide program;
    // Both names start with stale text, so the checks below can tell that Main sets the log name
    // and clears the save name. Had the save name started blank, its check would pass even if
    // nothing cleared it.
    program.LogFileName.Assign("left over");
    program.SaveFileName.Assign("left over");

    bool splashSeen = false;
    bool mainShownWithSplash = false;
    QTimer watch;
    watch.setInterval(2);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        bool splash = false;
        bool main = false;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            splash |= widget->isVisible() && widget->objectName() == "HELPABOUT$WIN";
            main |= widget->isVisible() && widget->objectName() == "MAIN$WIN";
        }
        // Each tick looks at the windows afresh, and |= keeps a sighting for good, so a single
        // tick with both windows visible is enough to fail the later check.
        splashSeen |= splash;
        mainShownWithSplash |= splash && main;
    });
    // Ticks arrive only while an event loop runs, so the timer must be started before RunMain or
    // the splash could come and go unseen.
    watch.start();

    UiScript script;
    // Still null here: RunMain is given its address, and the script step captures it by reference,
    // so the step reads the value current when it runs.
    ui::MainWindow* window = nullptr;
    script.Do([&] {
        EXPECT_TRUE(splashSeen);
        EXPECT_FALSE(mainShownWithSplash);
        EXPECT_EQ(std::filesystem::current_path(), folder.Dir().Path());
        EXPECT_EQ(program.LogFileName.Trimmed(), "bootlog.txt");
        EXPECT_TRUE(program.SaveFileName.IsBlank());
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(window->windowTitle(), "Quorvane");
        EXPECT_FALSE(window->IsControlEnabled(ui::control::SaveAsItem));
        EXPECT_TRUE(window->IsControlEnabled(ui::control::OpenItem));
        EXPECT_EQ(window->StatusZoneText(), "");
        EXPECT_EQ(window->List().Model().rowCount(), 0);
        EXPECT_EQ(window->windowIcon().actualSize(QSize(32, 32)), QSize(32, 32));
        // Exit from the menu ends Main.
        window->Item(ui::control::ExitItem)->trigger();
    });
    RunMain(program, script, {.ShowSplash = true, .Window = &window});
}

}  // namespace
}  // namespace quorvane::test
