// SPDX-License-Identifier: MIT

// The program on an X display without a window manager, where no one but the program
// gives a window the keyboard: the main window takes it when it opens after the splash,
// and again when a box over it closes. A child process runs Main on its own Xvfb
// server; the windows here are the real ones on that display, not offscreen.
#include <QCoreApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

#include <gtest/gtest.h>

#include "support/ui/UiTestSupport.h"

namespace quorvane::test {
namespace {

constexpr const char* ChildVariable = "QUORVANE_NO_WINDOW_MANAGER_CHILD";

// Run only as the child of the next test, on the display it names.
TEST(NoWindowManagerChild, TheMainWindowTakesTheKeyboard) {
    if (qEnvironmentVariableIsEmpty(ChildVariable)) {
        GTEST_SKIP() << "runs as a child process of NoWindowManager.TheMainWindowTakesTheKeyboard"
                        "AfterTheSplashAndAfterABox";
    }
    const InTempFolder folder;  // no bootlog.txt: Start shows the not-found box
    ProgramWide program;
    UiScript script;
    ui::MainWindow* window = nullptr;
    const auto takesTheKeyboard = [&window] {
        return window != nullptr && QApplication::activeWindow() == window &&
               window->isActiveWindow();
    };
    script.WaitFor("the main window takes the keyboard after the splash", takesTheKeyboard);
    script.Do([&window] {
        QTest::mouseClick(window->Control(ui::control::StartButton), Qt::LeftButton);
    });
    // The box takes the keyboard while it is open, and gives it back when it closes.
    script.WaitFor("the box takes the keyboard", [] {
        QMessageBox* box = ActiveBox();
        return box != nullptr && QApplication::activeWindow() == box;
    });
    AnswerNotice(script, "bootlog.txt not found", "");
    script.WaitFor("the main window takes the keyboard after the box", takesTheKeyboard);
    // The warning about a log named outside the Open dialog (a drop, the command line).
    // Queued: the box runs its own loop, outside this step.
    script.Do([&window, &folder] {
        QTimer::singleShot(0, window, [&window, &folder] {
            window->OpenNamedLog(QString::fromStdString(folder.Dir().File("none.txt")));
        });
    });
    script.WaitFor("the warning takes the keyboard", [] {
        QMessageBox* box = ActiveBox();
        return box != nullptr && QApplication::activeWindow() == box;
    });
    AnswerWarning(script, "Quorvane",
                  "none.txt\nFile not found.\nPlease verify the correct file name was given.",
                  QMessageBox::Ok);
    script.WaitFor("the main window takes the keyboard after the warning", takesTheKeyboard);
    script.Do([&window] { window->close(); });
    RunMain(program, script, {.ShowSplash = true, .TimeoutMs = 5000, .Window = &window});
}

TEST(NoWindowManager, TheMainWindowTakesTheKeyboardAfterTheSplashAndAfterABox) {
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (xvfb.isEmpty()) {
        GTEST_SKIP() << "no Xvfb to run the program on";
    }
    // The server writes the number of the display it found free.
    QProcess server;
    server.setStandardErrorFile(QProcess::nullDevice());
    server.start(xvfb, {"-displayfd", "1", "-screen", "0", "1024x768x24", "-nolisten", "tcp"});
    ASSERT_TRUE(server.waitForStarted(10000));
    QByteArray display;
    while (!display.contains('\n') && server.waitForReadyRead(10000)) {
        display += server.readAllStandardOutput();
    }
    ASSERT_TRUE(display.contains('\n')) << "Xvfb named no display";

    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(ChildVariable, "1");
    environment.insert("QT_QPA_PLATFORM", "xcb");
    environment.insert("DISPLAY", ":" + QString::fromLatin1(display.trimmed()));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {"--gtest_filter=NoWindowManagerChild.TheMainWindowTakesTheKeyboard"});
    const bool finished = child.waitForFinished(120000);
    const std::string output = child.readAll().toStdString();
    server.terminate();
    server.waitForFinished(10000);
    ASSERT_TRUE(finished) << output;
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << output;
    EXPECT_EQ(child.exitCode(), 0) << output;
    // It ran, rather than skipped.
    EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;
    EXPECT_EQ(output.find("SKIPPED"), std::string::npos) << output;
}

}  // namespace
}  // namespace quorvane::test
