// SPDX-License-Identifier: MIT

#pragma once

#include <QAbstractItemModelTester>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

#include "platform/Clock.h"
#include "state/ProgramWide.h"
#include "support/ui/UiScript.h"
#include "ui/EntryList.h"
#include "ui/Main.h"
#include "ui/MainWindow.h"

namespace quorvane::test {

// What the window tests vary in a run of Main. Unlike the program, a test leaves out the
// splash unless it asks for it.
struct RunOptions {
    bool ShowSplash = false;
    platform::Clock* Clock = nullptr;            // the system clock when null
    int TimeoutMs = UiScript::DefaultTimeoutMs;  // the script's patience with each step
    ui::MainWindow** Window = nullptr;           // set to the window once it is open
    bool CheckListModel = false;  // Qt's model tester watches the list's model throughout
    // Called with the window once it is open, before the script starts.
    std::function<void(ui::MainWindow&)> Opened = nullptr;
    std::optional<QString> File = std::nullopt;  // the log named on the command line
};

// Runs Main on `program` with `script` driving the window from Main's own event loop
// once it is open, then checks that Main returned only after the script's last step and
// that no wait timed out.
inline void RunMain(ProgramWide& program, UiScript& script, const RunOptions& options = {}) {
    std::unique_ptr<QAbstractItemModelTester> tester;
    ui::MainOptions main;
    main.ShowSplash = options.ShowSplash;
    main.Clock = options.Clock;
    main.File = options.File;
    main.Opened = [&](ui::MainWindow& window) {
        if (options.Window != nullptr) {
            *options.Window = &window;
        }
        if (options.CheckListModel) {
            tester = std::make_unique<QAbstractItemModelTester>(
                &window.List().Model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
        }
        if (options.Opened) {
            options.Opened(window);
        }
        script.Start(&window, &program, options.TimeoutMs);
    };
    ui::Main(program, main);
    tester.reset();
    EXPECT_TRUE(script.Finished()) << "Main returned before the script ended";
    EXPECT_FALSE(script.Failed());
}

}  // namespace quorvane::test
