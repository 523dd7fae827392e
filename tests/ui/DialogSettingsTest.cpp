// SPDX-License-Identifier: MIT

// The file dialogs keep no settings: a child process runs Main with a home and a
// configuration folder of its own, chooses a log in Open, exports through Save As and
// opens Open again; its home stays empty. Within the run the dialogs still remember as
// Qt's do: the second Open offers the folder Save As ended in in its history.
#include <QDir>
#include <QDirIterator>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/ui/ChildTest.h"
#include "support/ui/UiTestSupport.h"

namespace quorvane::test {
namespace {

constexpr const char* ChildVariable = "QUORVANE_DIALOG_SETTINGS_CHILD";

// Run only as the child of the next test.
TEST(DialogSettingsChild, OpenSaveAsAndOpenAgain) {
    if (qEnvironmentVariableIsEmpty(ChildVariable)) {
        GTEST_SKIP() << "runs as a child process of DialogSettings.TheDialogsWriteNothing...";
    }
    InTempFolder folder;
    std::filesystem::create_directory(folder.Dir().Path() / "logs");
    const std::string log = folder.Dir().Write("logs/bootlog.txt", SmallLog);
    const std::string exported = folder.Dir().File("export.txt");
    ProgramWide program;
    UiScript script;
    ui::MainWindow* window = nullptr;
    auto choose = [&](int item, const std::string& path) {
        script.Do([&window, item] { window->Item(item)->trigger(); });
        WithFileDialog(script, "file dialog for " + path, [path](QFileDialog& dialog) {
            dialog.selectFile(QString::fromStdString(path));
            QMetaObject::invokeMethod(&dialog, "accept", Qt::QueuedConnection);
        });
        script.WaitFor("the dialog closed", [] { return ActiveFileDialog() == nullptr; });
    };
    choose(ui::control::OpenItem, log);
    script.WaitFor("the log read", [&] { return ShownRows(*window) == SmallLogRows; });
    choose(ui::control::SaveAsItem, exported);
    script.WaitFor("the export written", [&] { return std::filesystem::exists(exported); });
    script.Do([&] { window->Item(ui::control::OpenItem)->trigger(); });
    WithFileDialog(script, "Open again", [&](QFileDialog& dialog) {
        // Open starts in logs; Save As ended in the working folder.
        const QString start = QString::fromStdString(folder.Dir().Path().string());
        EXPECT_TRUE(dialog.history().contains(start)) << dialog.history().join(' ').toStdString();
        dialog.reject();
    });
    script.Do([&] { window->Item(ui::control::ExitItem)->trigger(); });
    RunMain(program, script, {.Window = &window});
}

TEST(DialogSettings, TheDialogsWriteNothingToTheUsersConfiguration) {
    const TempDir home;
    const QString config = QString::fromStdString(home.File("config"));
    ASSERT_TRUE(QDir().mkpath(config));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(ChildVariable, "1");
    environment.insert("HOME", QString::fromStdString(home.Path().string()));
    environment.insert("XDG_CONFIG_HOME", config);
    ExpectChildSuitePasses("DialogSettingsChild", environment);
    std::vector<std::string> written;
    QDirIterator files(QString::fromStdString(home.Path().string()),
                       QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        written.push_back(files.next().toStdString());
    }
    EXPECT_EQ(written, std::vector<std::string>{config.toStdString()});
}

}  // namespace
}  // namespace quorvane::test
