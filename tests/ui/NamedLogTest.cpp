// SPDX-License-Identifier: MIT

// A log named outside the Open dialog: on the command line (Main's File) and by a drop
// on the main window. Each is read as if chosen in Open, once the window is open; a
// name that fails shows Open's box for it; a drop that brings no local file, or comes
// during a read, is refused without a box.
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "model/FixedText.h"
#include "support/ui/LargeLog.h"
#include "support/ui/UiTestSupport.h"

namespace quorvane::test {
namespace {

constexpr std::size_t LongestPathBytes = FileNameText::Length;
// A log of one line, told apart from SmallLog by its rows.
constexpr const char* OtherLog = "[0013F5D6] Loading Device = OTHER.VXD\r\n";
constexpr const char* NotFound =
    "\nFile not found.\nPlease verify the correct file name was given.";

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

class NamedLog : public ::testing::Test {
  protected:
    // A path in the folder exactly `length` bytes long.
    std::string PathOfLength(std::size_t length) const {
        const std::string folder = folder_.Dir().Path().string() + "/";
        return folder + std::string(length - folder.size() - 4, 'n') + ".log";
    }
    void Run(std::optional<QString> file = std::nullopt, bool splash = false,
             platform::Clock* clock = nullptr) {
        RunMain(program_, script_,
                {.ShowSplash = splash,
                 .Clock = clock,
                 .TimeoutMs = 60000,
                 .Window = &window_,
                 .CheckListModel = true,
                 .Opened =
                     [this](ui::MainWindow& window) {
                         rowsWhenOpened_ = window.List().Model().rowCount();
                         for (QWidget* widget : QApplication::topLevelWidgets()) {
                             splashWhenOpened_ |=
                                 widget->isVisible() && widget->objectName() == "HELPABOUT$WIN";
                         }
                     },
                 .File = std::move(file)});
    }
    // Sends a drag of `data` over the window and drops it; true when both were taken.
    // The drag is over the middle of the list, where Qt gives it to the nearest widget
    // that takes drops: the window, as the list does not.
    bool Drop(const QMimeData& data) {
        const QPoint point = window_->List().mapTo(window_, window_->List().rect().center());
        QWidget* target = window_->childAt(point);
        while (target != nullptr && !target->acceptDrops() && !target->isWindow()) {
            target = target->parentWidget();
        }
        EXPECT_EQ(target, window_);
        QDragEnterEvent enter(point, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window_, &enter);
        QDragMoveEvent move(point, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window_, &move);
        QDropEvent drop(QPointF(point), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window_, &drop);
        EXPECT_EQ(enter.isAccepted(), drop.isAccepted());
        EXPECT_EQ(move.isAccepted(), drop.isAccepted());
        return drop.isAccepted();
    }
    bool DropUrls(const QList<QUrl>& urls) {
        QMimeData data;
        data.setUrls(urls);
        return Drop(data);
    }
    void WaitForRows(std::vector<std::string> rows) {
        script_.WaitFor("rows", [this, rows] { return ShownRows(*window_) == rows; });
    }
    // Nothing was read, and no box is open: a Start would have read bootlog.txt.
    void ExpectNothingRead() {
        script_.Do([] {});  // a tick after the drop's own handling
        script_.Do([this] {
            EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
            EXPECT_EQ(window_->List().Model().rowCount(), 0);
            EXPECT_EQ(window_->windowTitle(), "Quorvane");
            EXPECT_EQ(program_.LogFileName.Trimmed(), "bootlog.txt");
        });
    }
    void Close() {
        script_.Do([this] { window_->close(); });
    }

    InTempFolder folder_;
    ProgramWide program_;
    UiScript script_;
    ui::MainWindow* window_ = nullptr;
    int rowsWhenOpened_ = -1;
    bool splashWhenOpened_ = false;
};

TEST_F(NamedLog, TheFileOfTheCommandLineIsReadOnceTheSplashHasClosed) {
    folder_.Dir().Write("bootlog.txt", OtherLog);
    // Found as the program finds a log, ignoring case; kept as given, in full.
    folder_.Dir().Write("Boot.Log", SmallLog);
    const std::string given = folder_.Dir().File("BOOT.LOG");
    WaitForRows(SmallLogRows);
    script_.Do([this, given] {
        EXPECT_EQ(program_.LogFileName.Trimmed(), given);
        EXPECT_TRUE(window_->windowTitle().startsWith("Quorvane (" + Q(given).toLower() + " "))
            << window_->windowTitle().toStdString();
        EXPECT_TRUE(window_->IsControlEnabled(ui::control::SaveAsItem));
        EXPECT_EQ(window_->StatusZoneText(), "");
    });
    Close();
    Run(Q(given), true);
    EXPECT_EQ(rowsWhenOpened_, 0);
    EXPECT_FALSE(splashWhenOpened_);
}

TEST_F(NamedLog, ThePathOfTheLongestNameIsRead) {
    const std::string longest = PathOfLength(LongestPathBytes);
    folder_.Dir().Write(std::filesystem::path(longest).filename().string(), SmallLog);
    WaitForRows(SmallLogRows);
    script_.Do([this, longest] { EXPECT_EQ(program_.LogFileName.Trimmed(), longest); });
    Close();
    Run(Q(longest));
}

TEST_F(NamedLog, AnEmptyFileOfTheCommandLineGetsStartsNotice) {
    const std::string empty = folder_.Dir().Write("empty.txt", "");
    // Named and started as after Open; Start finds nothing to read.
    AnswerNotice(script_, empty + " not found", "");
    script_.Do([this, empty] {
        EXPECT_EQ(program_.LogFileName.Trimmed(), empty);
        EXPECT_EQ(window_->List().Model().rowCount(), 0);
        EXPECT_EQ(window_->windowTitle(), "Quorvane");
    });
    Close();
    Run(Q(empty));
}

// The names that fail, each with the box it shows.
enum class FailingName { Missing, Folder, NotInTheCodePage, TooLong };

std::string FailingNameText(const ::testing::TestParamInfo<FailingName>& info) {
    switch (info.param) {
        case FailingName::Missing:
            return "Missing";
        case FailingName::Folder:
            return "Folder";
        case FailingName::NotInTheCodePage:
            return "NotInTheCodePage";
        case FailingName::TooLong:
            return "TooLong";
    }
    return "";
}

class NamedLogThatFails : public NamedLog, public ::testing::WithParamInterface<FailingName> {};

TEST_P(NamedLogThatFails, ShowsTheBoxOfOpenAndReadsNothing) {
    const TempDir& dir = folder_.Dir();
    dir.Write("bootlog.txt", SmallLog);
    std::string path;
    std::string text;
    switch (GetParam()) {
        case FailingName::Missing:
            path = dir.File("none.txt");
            text = std::string("none.txt") + NotFound;
            break;
        case FailingName::Folder:
            std::filesystem::create_directory(dir.Path() / "logs");
            path = dir.File("logs");
            text = std::string("logs") + NotFound;
            break;
        case FailingName::NotInTheCodePage:
            // A file that is there, under a name the code page has no byte for.
            path = dir.Write("\xCE\xA9.txt", SmallLog);
            text = "\xCE\xA9.txt" + std::string(NotFound);
            break;
        case FailingName::TooLong:
            path = PathOfLength(LongestPathBytes + 1);
            dir.Write(std::filesystem::path(path).filename().string(), SmallLog);
            text = std::filesystem::path(path).filename().string() +
                   "\nInvalid Filename\nThe full path is " + std::to_string(path.size()) +
                   " characters long; the longest the program keeps is 128.";
            break;
    }
    AnswerWarning(script_, "Quorvane", text, QMessageBox::Ok);
    ExpectNothingRead();
    Close();
    Run(Q(path));
}

INSTANTIATE_TEST_SUITE_P(Names, NamedLogThatFails,
                         ::testing::Values(FailingName::Missing, FailingName::Folder,
                                           FailingName::NotInTheCodePage, FailingName::TooLong),
                         FailingNameText);

TEST_F(NamedLog, ADroppedFileIsReadAsOneChosenInOpen) {
    folder_.Dir().Write("bootlog.txt", OtherLog);
    const std::string log = folder_.Dir().Write("dropped.txt", SmallLog);
    const std::string given = folder_.Dir().File("DROPPED.TXT");
    script_.Do([this, given] {
        EXPECT_TRUE(window_->acceptDrops());
        EXPECT_TRUE(DropUrls({QUrl::fromLocalFile(Q(given))}));
    });
    WaitForRows(SmallLogRows);
    script_.Do([this, given] { EXPECT_EQ(program_.LogFileName.Trimmed(), given); });
    // Of several, the first.
    const std::string other = folder_.Dir().Write("other.txt", OtherLog);
    script_.Do([this, log, other] {
        EXPECT_TRUE(DropUrls({QUrl::fromLocalFile(Q(other)), QUrl::fromLocalFile(Q(log))}));
    });
    script_.WaitFor("the first file's row",
                    [this] { return window_->List().Model().rowCount() == 1; });
    script_.Do([this, other] { EXPECT_EQ(program_.LogFileName.Trimmed(), other); });
    // A dropped file that is gone shows Open's box and keeps the log.
    script_.Do([this] {
        EXPECT_TRUE(DropUrls({QUrl::fromLocalFile(Q(folder_.Dir().File("gone.txt")))}));
    });
    AnswerWarning(script_, "Quorvane", std::string("gone.txt") + NotFound, QMessageBox::Ok);
    script_.Do([this, other] {
        EXPECT_EQ(program_.LogFileName.Trimmed(), other);
        EXPECT_EQ(window_->List().Model().rowCount(), 1);
    });
    Close();
    Run();
}

TEST_F(NamedLog, ADropThatBringsNoLocalFileIsRefusedWithoutABox) {
    folder_.Dir().Write("bootlog.txt", SmallLog);
    const std::string log = folder_.Dir().Write("log.txt", SmallLog);
    std::filesystem::create_directory(folder_.Dir().Path() / "logs");
    script_.Do([this, log] {
        EXPECT_FALSE(DropUrls({QUrl(QStringLiteral("https://example.org/bootlog.txt"))}));
        EXPECT_FALSE(DropUrls(
            {QUrl(QStringLiteral("sftp://host/bootlog.txt")), QUrl::fromLocalFile(Q(log))}));
        EXPECT_FALSE(DropUrls({QUrl::fromLocalFile(Q(folder_.Dir().File("logs")))}));
        EXPECT_FALSE(DropUrls({}));
        QMimeData text;
        text.setText(Q(log));
        EXPECT_FALSE(Drop(text));
    });
    ExpectNothingRead();
    Close();
    Run();
}

TEST_F(NamedLog, ADropDuringAReadIsRefused) {
    folder_.Dir().Write("bootlog.txt", LargeLog());
    const std::string log = folder_.Dir().Write("log.txt", SmallLog);
    script_.Do(
        [this] { QTest::mouseClick(window_->Control(ui::control::StartButton), Qt::LeftButton); });
    script_.WaitFor("reading", [this] {
        return window_->IsReading() && window_->StatusZoneText() != "Reading log file 0%";
    });
    script_.Do([this, log] { EXPECT_FALSE(DropUrls({QUrl::fromLocalFile(Q(log))})); });
    script_.WaitFor("the whole log", [this] {
        return !window_->IsReading() && window_->List().Model().rowCount() == LargeLogLines;
    });
    script_.Do([] {});
    script_.Do([this] {
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        EXPECT_EQ(program_.LogFileName.Trimmed(), "bootlog.txt");
        EXPECT_FALSE(window_->IsReading());
        EXPECT_EQ(window_->List().Model().rowCount(), LargeLogLines);
    });
    Close();
    SteppingClock clock;
    Run(std::nullopt, false, &clock);
}

}  // namespace
}  // namespace quorvane::test
