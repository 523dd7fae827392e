// SPDX-License-Identifier: MIT

// The roads of the main window's procedure where only the real window shows them, run
// through Main: the list, focus and status zone after Start, the file dialogs of Open
// and Save As, the check boxes and heading presses by mouse and key, Esc, the close box
// and the Exit key. The commands' own rules are tested on the fake window (tests/app).
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTreeView>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "model/FixedText.h"
#include "model/NewLogAdvice.h"
#include "support/ExpectedTexts.h"
#include "support/ui/UiTestSupport.h"

namespace quorvane::test {
namespace {

constexpr std::size_t LongestPathBytes = FileNameText::Length;

class MainRoads : public ::testing::Test {
  protected:
    void WriteLog(const char* name, const char* bytes) { folder_.Dir().Write(name, bytes); }

    // Presses a heading (0-based column) with a plain left click.
    void PressHeading(int column) {
        script_.Do([this, column] {
            QTest::mouseClick(HeadingStrip(*window_), Qt::LeftButton, {},
                              HeadingPoint(*window_, column));
        });
    }
    void ClickStart() {
        script_.Do([this] {
            QTest::mouseClick(window_->Control(ui::control::StartButton), Qt::LeftButton);
        });
    }
    void WaitForRows(std::vector<std::string> rows) {
        script_.WaitFor("rows", [this, rows] { return ShownRows(*window_) == rows; });
    }
    // A file name in the folder that makes the full path exactly `length` bytes long.
    std::string PathOfLength(std::size_t length, char fill) const {
        const std::string folder = folder_.Dir().Path().string() + "/";
        EXPECT_LT(folder.size() + 4, length);
        return folder + std::string(length - folder.size() - 4, fill) + ".txt";
    }
    // Chooses `item`, then `path` in its file dialog, and confirms.
    void ChooseInFileDialog(int item, const std::string& path) {
        script_.Do([this, item] { window_->Item(item)->trigger(); });
        WithFileDialog(script_, "file dialog", [path](QFileDialog& dialog) {
            dialog.selectFile(QString::fromStdString(path));
            QMetaObject::invokeMethod(&dialog, "accept");
        });
        script_.WaitFor("file dialog closed, no box after it",
                        [] { return QApplication::activeModalWidget() == nullptr; });
    }
    // Types `text` into the active file dialog's name box and confirms it.
    void TypeInFileDialog(const std::string& text) {
        WithFileDialog(script_, "file dialog for " + text, [text](QFileDialog& dialog) {
            auto* nameBox = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            EXPECT_NE(nameBox, nullptr);
            if (nameBox != nullptr) {
                // Typing into the name box, which has the focus, unselects the files
                // selected in the list; without a focus here, that is done first.
                if (auto* list = dialog.findChild<QListView*>(QStringLiteral("listView"))) {
                    list->clearSelection();
                }
                nameBox->setText(QString::fromStdString(text));
            }
            // Queued: a box the dialog shows then runs its own loop, outside this step.
            QMetaObject::invokeMethod(&dialog, "accept", Qt::QueuedConnection);
        });
    }
    void CloseWindow() {
        script_.Do([this] { window_->close(); });
    }
    // The file dialogs' box for a path too long for the program's names.
    static std::string RefusedLengthText(const std::string& path) {
        return std::filesystem::path(path).filename().string() +
               "\nInvalid Filename\nThe full path is " + std::to_string(path.size()) +
               " characters long; the longest the program keeps is 128.";
    }
    void Run() { RunMain(program_, script_, {.Window = &window_, .CheckListModel = true}); }

    InTempFolder folder_;
    ProgramWide program_;
    UiScript script_;
    ui::MainWindow* window_ = nullptr;
};

TEST_F(MainRoads, StartReadsTheLogAndShowsIt) {
    WriteLog("bootlog.txt", SmallLog);
    script_.Do([this] {
        // After start-up: caption, empty list, Save As off, status empty.
        EXPECT_EQ(window_->windowTitle(), "Quorvane");
        EXPECT_FALSE(window_->IsControlEnabled(ui::control::SaveAsItem));
        EXPECT_EQ(window_->List().Model().rowCount(), 0);
        EXPECT_EQ(program_.LogFileName.Trimmed(), "bootlog.txt");
    });
    ClickStart();
    WaitForRows(SmallLogRows);
    script_.Do([this] {
        const QRegularExpression caption(
            QStringLiteral(R"(^Quorvane \(bootlog\.txt \d\d/\d\d/\d\d \d\d:\d\d [AP]M\)$)"));
        EXPECT_TRUE(caption.match(window_->windowTitle()).hasMatch())
            << window_->windowTitle().toStdString();
        EXPECT_TRUE(window_->IsControlEnabled(ui::control::SaveAsItem));
        EXPECT_EQ(window_->StatusZoneText(), "");
        EXPECT_EQ(window_->SelectedRow(), RowNumber(1));
        EXPECT_EQ(QApplication::focusWidget(), &window_->List());
    });
    CloseWindow();
    Run();
}

TEST_F(MainRoads, OpenThenCancelReadsNothing) {
    WriteLog("bootlog.txt", SmallLog);
    script_.Do([this] { window_->Item(ui::control::OpenItem)->trigger(); });
    WithFileDialog(script_, "open dialog", [this](QFileDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Choose alternative BOOTLOG.TXT");
        // Any name may be typed; whether its file exists is checked on confirming, as
        // the program finds a log (OpenChecksTheNameAsTheProgramFindsALog).
        EXPECT_EQ(dialog.fileMode(), QFileDialog::AnyFile);
        EXPECT_EQ(dialog.acceptMode(), QFileDialog::AcceptOpen);
        EXPECT_EQ(dialog.nameFilters(), QStringList({"Text files (*.TXT *.txt)", "All files (*)"}));
        EXPECT_TRUE(dialog.selectedNameFilter().startsWith("Text files"));
        EXPECT_EQ(dialog.defaultSuffix(), "");
        EXPECT_TRUE(dialog.testOption(QFileDialog::DontUseNativeDialog));
        // The dialog starts with the current name, without its padding, in the working
        // folder.
        const auto* nameBox = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        EXPECT_NE(nameBox, nullptr);
        if (nameBox != nullptr) {
            EXPECT_EQ(nameBox->text().toStdString(), "bootlog.txt");
        }
        EXPECT_EQ(QDir(dialog.directory()).canonicalPath(),
                  QDir(QString::fromStdString(folder_.Dir().Path().string())).canonicalPath());
        dialog.reject();
    });
    script_.Do([this] {
        EXPECT_EQ(ActiveBox(), nullptr);
        EXPECT_EQ(window_->List().Model().rowCount(), 0);
        EXPECT_EQ(program_.LogFileName.Trimmed(), "bootlog.txt");
        EXPECT_EQ(window_->windowTitle(), "Quorvane");
    });
    CloseWindow();
    Run();
}

// The dialog's folder is that of the name it is filled with, also after another dialog
// was confirmed in another folder.
TEST_F(MainRoads, OpenStartsInTheWorkingFolderAfterASaveAsElsewhere) {
    WriteLog("bootlog.txt", SmallLog);
    const std::filesystem::path elsewhere = folder_.Dir().Path() / "elsewhere";
    std::filesystem::create_directory(elsewhere);
    ClickStart();
    WaitForRows(SmallLogRows);
    ChooseInFileDialog(ui::control::SaveAsItem, (elsewhere / "export.txt").string());
    script_.Do([this] { window_->Item(ui::control::OpenItem)->trigger(); });
    WithFileDialog(script_, "open dialog", [this](QFileDialog& dialog) {
        EXPECT_EQ(QDir(dialog.directory()).canonicalPath().toStdString(),
                  std::filesystem::canonical(folder_.Dir().Path()).string());
        EXPECT_EQ(dialog.selectedFiles().value(0).toStdString(), folder_.Dir().File("bootlog.txt"));
        dialog.reject();
    });
    CloseWindow();
    Run();
}

// A path longer than the program's names is refused with the reason, and the dialog
// stays open for another choice.
TEST_F(MainRoads, OpenTellsWhyAPathLongerThan128BytesIsRefusedAndStaysOpen) {
    const std::string tooLong = PathOfLength(LongestPathBytes + 1, 'b');
    const std::string longest = PathOfLength(LongestPathBytes, 'a');
    folder_.Dir().Write(std::filesystem::path(tooLong).filename().string(), SmallLog);
    folder_.Dir().Write(std::filesystem::path(longest).filename().string(), SmallLog);
    script_.Do([this] { window_->Item(ui::control::OpenItem)->trigger(); });
    TypeInFileDialog(tooLong);
    AnswerWarning(script_, "Choose alternative BOOTLOG.TXT", RefusedLengthText(tooLong),
                  QMessageBox::Ok);
    script_.WaitFor("the dialog again", [] { return ActiveFileDialog() != nullptr; });
    script_.Do([this] {
        // No read was posted and the name is still the default one.
        EXPECT_EQ(program_.LogFileName.Trimmed(), "bootlog.txt");
        EXPECT_EQ(window_->List().Model().rowCount(), 0);
    });
    TypeInFileDialog(longest);
    WaitForRows(SmallLogRows);
    script_.Do([this, &longest] { EXPECT_EQ(program_.LogFileName.Trimmed(), longest); });
    CloseWindow();
    Run();
}

TEST_F(MainRoads, CheckBoxesRebuildTheListAndUndoASort) {
    WriteLog("bootlog.txt", SmallLog);
    ClickStart();
    WaitForRows(SmallLogRows);
    script_.Do([this] {
        QTest::mouseClick(window_->Control(ui::control::ShowFailuresCheck), Qt::LeftButton);
    });
    WaitForRows({SmallLogRows[1]});
    script_.Do([this] {
        EXPECT_EQ(program_.KeyCode, keycode::LeftButton);
        // Both boxes: an entry passing either test, once each, in log order.
        QTest::keyClick(window_, Qt::Key_D, Qt::AltModifier);
    });
    WaitForRows({SmallLogRows[0], SmallLogRows[1], SmallLogRows[2]});
    script_.Do([this] {
        EXPECT_TRUE(
            qobject_cast<QCheckBox*>(window_->Control(ui::control::ShowDelaysCheck))->isChecked());
        QTest::mouseClick(window_->Control(ui::control::ShowFailuresCheck), Qt::LeftButton);
    });
    WaitForRows({SmallLogRows[0], SmallLogRows[2]});
    PressHeading(0);  // Time ascending keeps this order; a second press reverses it
    PressHeading(0);
    WaitForRows({SmallLogRows[2], SmallLogRows[0]});
    script_.Do([this] {
        // A sort switches the list's hint off.
        EXPECT_EQ(window_->List().toolTip(), "");
        QTest::mouseClick(window_->Control(ui::control::ShowDelaysCheck), Qt::LeftButton);
    });
    WaitForRows(SmallLogRows);
    CloseWindow();
    Run();
}

TEST_F(MainRoads, PressesThatAreNotPlainLeftHeadingPressesDoNotSort) {
    WriteLog("bootlog.txt", SmallLog);
    ClickStart();
    WaitForRows(SmallLogRows);
    script_.Do([this] {
        QWidget* strip = HeadingStrip(*window_);
        const QPoint duration = HeadingPoint(*window_, 1);
        QTest::mouseClick(strip, Qt::LeftButton, Qt::ShiftModifier, duration);
        QTest::mouseClick(strip, Qt::LeftButton, Qt::ControlModifier, duration);
        QTest::mouseClick(strip, Qt::RightButton, {}, duration);
    });
    script_.Do([this] {
        EXPECT_EQ(ShownRows(*window_), SmallLogRows);
        EXPECT_EQ(window_->List().toolTip(), "Click headings to sort on column");
        // A press on an entry selects it and sorts nothing.
        ui::EntryList& list = window_->List();
        const QRect third = list.visualRect(list.Model().index(2, 1));
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, third.center());
    });
    script_.WaitFor("third row selected",
                    [this] { return window_->SelectedRow() == RowNumber(3); });
    script_.Do([this] {
        EXPECT_EQ(ShownRows(*window_), SmallLogRows);
        // Below the last entry: nothing.
        ui::EntryList& list = window_->List();
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {},
                          QPoint(20, list.viewport()->height() - 3));
    });
    script_.Do([this] {
        EXPECT_EQ(ShownRows(*window_), SmallLogRows);
        // A double click sorts once: its second press is not a press of its own.
        QWidget* strip = HeadingStrip(*window_);
        const QPoint at = HeadingPoint(*window_, 1);
        for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease,
                                        QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease}) {
            const bool down = type != QEvent::MouseButtonRelease;
            QMouseEvent event(type, at, strip->mapToGlobal(at), Qt::LeftButton,
                              down ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(strip, &event);
        }
    });
    WaitForRows({SmallLogRows[1], SmallLogRows[3], SmallLogRows[0], SmallLogRows[2]});
    CloseWindow();
    Run();
}

TEST_F(MainRoads, APressOnAColumnBorderResizesAndDoesNotSort) {
    WriteLog("bootlog.txt", SmallLog);
    ClickStart();
    WaitForRows(SmallLogRows);
    for (const int offset : {-ui::EntryList::BorderReach, 0, ui::EntryList::BorderReach}) {
        script_.Do([this, offset] {
            SCOPED_TRACE(offset);
            QHeaderView* header = window_->List().header();
            QWidget* strip = HeadingStrip(*window_);
            const int before = header->sectionSize(0);
            const QPoint press = NearRightEdge(*window_, 0, offset);
            const ui::ListPlace place = window_->List().PlaceAt(true, press);
            EXPECT_EQ(place.zone, ui::ListPlace::Zone::Border);
            EXPECT_EQ(place.column, 1);
            // Press, drag 10 pixels to the right, release: the list resizes "Time".
            QMouseEvent down(QEvent::MouseButtonPress, press, strip->mapToGlobal(press),
                             Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(strip, &down);
            const QPoint moved = press + QPoint(10, 0);
            QMouseEvent move(QEvent::MouseMove, moved, strip->mapToGlobal(moved), Qt::NoButton,
                             Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(strip, &move);
            QMouseEvent up(QEvent::MouseButtonRelease, moved, strip->mapToGlobal(moved),
                           Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(strip, &up);
            EXPECT_EQ(header->sectionSize(0), before + 10);
        });
    }
    script_.Do([this] {
        EXPECT_EQ(ShownRows(*window_), SmallLogRows);
        EXPECT_EQ(window_->List().toolTip(), "Click headings to sort on column");
        // Just beyond the border zone the press is a heading press again.
        const QPoint inside = NearRightEdge(*window_, 0, ui::EntryList::BorderReach + 1);
        EXPECT_EQ(window_->List().PlaceAt(true, inside).zone, ui::ListPlace::Zone::Inside);
        EXPECT_EQ(window_->List().PlaceAt(true, inside).column, 2);
        QTest::mouseClick(HeadingStrip(*window_), Qt::LeftButton, {}, inside);
    });
    WaitForRows({SmallLogRows[1], SmallLogRows[3], SmallLogRows[0], SmallLogRows[2]});
    CloseWindow();
    Run();
}

TEST_F(MainRoads, SaveAsAsksForANameAndWritesTheShownList) {
    WriteLog("bootlog.txt", SmallLog);
    const std::string path = folder_.Dir().File("export");
    ClickStart();
    WaitForRows(SmallLogRows);
    PressHeading(1);
    WaitForRows({SmallLogRows[1], SmallLogRows[3], SmallLogRows[0], SmallLogRows[2]});
    script_.Do([this] { window_->Item(ui::control::SaveAsItem)->trigger(); });
    WithFileDialog(script_, "save dialog", [&path](QFileDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Write to ASCII file...");
        EXPECT_EQ(dialog.acceptMode(), QFileDialog::AcceptSave);
        EXPECT_FALSE(dialog.testOption(QFileDialog::DontConfirmOverwrite));
        EXPECT_EQ(dialog.defaultSuffix(), "");
        dialog.selectFile(QString::fromStdString(path));
        QMetaObject::invokeMethod(&dialog, "accept");
    });
    script_.WaitFor("the file", [&path] { return std::filesystem::exists(path); });
    CloseWindow();
    Run();
    // No extension added; the entries in the order shown, export forms.
    std::ifstream written(path, std::ios::binary);
    const std::string content((std::istreambuf_iterator<char>(written)), {});
    EXPECT_EQ(content,
              " 0:00:15    0.00  LoadFailed  = B\r\n"
              " 0:00:17    0.00  D\r\n"
              " 0:00:14    1.00  A\r\n"
              " 0:00:15    2.00 C (time estimated)\r\n");
    EXPECT_EQ(program_.SaveFileName.Trimmed(), path);
}

// The replace question is asked about the file that is written: the name without its
// trailing spaces, and exactly that name, never another differing only in case. No
// leaves everything as it was and the dialog open.
TEST_F(MainRoads, SaveAsAsksAboutTheVeryFileItWrites) {
    WriteLog("bootlog.txt", SmallLog);
    const std::string old = folder_.Dir().Write("out.txt", "old\r\n");
    const std::string exported =
        " 0:00:14    1.00  A\r\n"
        " 0:00:15    0.00  LoadFailed  = B\r\n"
        " 0:00:15    2.00 C (time estimated)\r\n"
        " 0:00:17    0.00  D\r\n";
    const std::string question = "out.txt already exists.\nDo you want to replace it?";
    ClickStart();
    WaitForRows(SmallLogRows);
    script_.Do([this] { window_->Item(ui::control::SaveAsItem)->trigger(); });
    TypeInFileDialog(old + " ");
    AnswerWarning(script_, "Write to ASCII file...", question, QMessageBox::No);
    script_.WaitFor("the dialog again", [] { return ActiveFileDialog() != nullptr; });
    script_.Do([this, &old] {
        EXPECT_EQ(TempDir::Read(old), "old\r\n");
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_.Dir().Path()),
                                std::filesystem::directory_iterator()),
                  2);
        EXPECT_TRUE(program_.SaveFileName.IsBlank());
    });
    // Another name, differing only in case: a file of its own, nothing asked.
    const std::string other = folder_.Dir().File("Out.txt");
    TypeInFileDialog(other);
    script_.WaitFor("file dialog closed, no box after it",
                    [] { return QApplication::activeModalWidget() == nullptr; });
    script_.Do([this, &old, &other, &exported] {
        EXPECT_EQ(TempDir::Read(old), "old\r\n");
        EXPECT_EQ(TempDir::Read(other), exported);
        EXPECT_EQ(program_.SaveFileName.Trimmed(), other);
    });
    // Yes replaces the file asked about.
    script_.Do([this] { window_->Item(ui::control::SaveAsItem)->trigger(); });
    TypeInFileDialog(old + "  ");
    AnswerWarning(script_, "Write to ASCII file...", question, QMessageBox::Yes);
    script_.WaitFor("file dialog closed",
                    [] { return QApplication::activeModalWidget() == nullptr; });
    script_.Do([this, &old, &exported] {
        EXPECT_EQ(TempDir::Read(old), exported);
        EXPECT_EQ(program_.SaveFileName.Trimmed(), old);
    });
    CloseWindow();
    Run();
}

// The open dialog takes every name the program opens a log by: one differing from the
// file's own only in case, or followed by spaces. A name naming no file is refused with
// the dialog's own message, and the dialog stays.
TEST_F(MainRoads, OpenChecksTheNameAsTheProgramFindsALog) {
    WriteLog("BOOTLOG.TXT", SmallLog);
    script_.Do([this] { window_->Item(ui::control::OpenItem)->trigger(); });
    TypeInFileDialog(folder_.Dir().File("none.txt"));
    AnswerWarning(script_, "Choose alternative BOOTLOG.TXT",
                  "none.txt\nFile not found.\nPlease verify the correct file name was given.",
                  QMessageBox::Ok);
    WithFileDialog(script_, "the Open button, for the name offered", [](QFileDialog& dialog) {
        auto* nameBox = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        auto* buttons = dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
        if (nameBox == nullptr || buttons == nullptr) {
            ADD_FAILURE() << "no name box or buttons";
            return;
        }
        nameBox->setText(QStringLiteral("bootlog.txt"));
        EXPECT_TRUE(buttons->button(QDialogButtonBox::Open)->isEnabled());
    });
    TypeInFileDialog(folder_.Dir().File("bootlog.txt") + " ");
    WaitForRows(SmallLogRows);
    script_.Do(
        [this] { EXPECT_EQ(program_.LogFileName.Trimmed(), folder_.Dir().File("bootlog.txt")); });
    CloseWindow();
    Run();
}

// Both file dialogs open at a size where every name, size, type and date is read whole
// (the test screen is small, so the dialog may be as wide as it grows there).
TEST_F(MainRoads, TheFileDialogsShowNamesSizesAndDatesWhole) {
    WriteLog("bootlog.txt", SmallLog);
    folder_.Dir().Write("a rather longer name of a boot log kept for later.txt",
                        std::string(1536, 'x'));
    ClickStart();
    WaitForRows(SmallLogRows);
    for (const int item : {ui::control::OpenItem, ui::control::SaveAsItem}) {
        script_.Do([this, item] { window_->Item(item)->trigger(); });
        script_.WaitFor("every column read whole", [] {
            QFileDialog* dialog = ActiveFileDialog();
            auto* view = dialog == nullptr
                             ? nullptr
                             : dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
            if (view == nullptr || !view->isVisible() ||
                view->model()->rowCount(view->rootIndex()) < 2) {
                return false;
            }
            const QFontMetrics metrics(view->font());
            const QAbstractItemModel& model = *view->model();
            for (int row = 0; row < model.rowCount(view->rootIndex()); ++row) {
                for (int column = 0; column < 4; ++column) {
                    const QModelIndex index = model.index(row, column, view->rootIndex());
                    const int icon = column == 0 ? view->iconSize().width() : 0;
                    const int needed =
                        icon + metrics.horizontalAdvance(index.data().toString()) + 6;
                    if (view->header()->isSectionHidden(column) ||
                        view->header()->sectionSize(column) < needed) {
                        return false;
                    }
                }
            }
            // All columns in sight, or as wide as the dialog grows on this screen.
            return view->header()->length() <= view->viewport()->width() ||
                   dialog->width() >= dialog->screen()->availableGeometry().width() * 9 / 10;
        });
        script_.Do([] { ActiveFileDialog()->reject(); });
    }
    CloseWindow();
    Run();
}

TEST_F(MainRoads, SaveAsTellsWhyAPathLongerThan128BytesIsRefusedAndStaysOpen) {
    WriteLog("bootlog.txt", SmallLog);
    const std::string longest = PathOfLength(LongestPathBytes, 'a');
    const std::string tooLong = PathOfLength(LongestPathBytes + 1, 'b');
    ClickStart();
    WaitForRows(SmallLogRows);
    script_.Do([this] { window_->Item(ui::control::SaveAsItem)->trigger(); });
    TypeInFileDialog(tooLong);
    AnswerWarning(script_, "Write to ASCII file...", RefusedLengthText(tooLong), QMessageBox::Ok);
    script_.WaitFor("the dialog again", [] { return ActiveFileDialog() != nullptr; });
    script_.Do([this, &tooLong] {
        // No file of that name (nor of the name cut to 128 bytes) was made.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_.Dir().Path()),
                                std::filesystem::directory_iterator()),
                  1);
        EXPECT_FALSE(std::filesystem::exists(tooLong));
        EXPECT_TRUE(program_.SaveFileName.IsBlank());
    });
    TypeInFileDialog(longest);
    script_.WaitFor("file dialog closed, no box after it",
                    [] { return QApplication::activeModalWidget() == nullptr; });
    script_.Do([this, &longest] {
        EXPECT_TRUE(std::filesystem::exists(longest));
        EXPECT_EQ(program_.SaveFileName.Trimmed(), longest);
    });
    CloseWindow();
    Run();
}

// A file that cannot be made shows one Stop box with the reason; after Ignore the window
// takes input again, and nothing was written.
TEST_F(MainRoads, SaveAsToAFileThatCannotBeMadeShowsOneStopBox) {
    WriteLog("bootlog.txt", SmallLog);
    const std::string path = folder_.Dir().File("missing/out.txt");
    ClickStart();
    WaitForRows(SmallLogRows);
    script_.Do([this] { window_->Item(ui::control::SaveAsItem)->trigger(); });
    TypeInFileDialog(path);
    script_.WaitFor("the Stop box", [] {
        QMessageBox* box = ActiveBox();
        if (box == nullptr || box->windowTitle() != "Stop") {
            return false;
        }
        EXPECT_EQ(box->text(), "Path Not Found");
        EXPECT_EQ(box->icon(), QMessageBox::Critical);
        if (QAbstractButton* ignore = ButtonWithText(*box, "&Ignore")) {
            ignore->click();
        }
        return true;
    });
    script_.WaitFor("no other box", [] { return QApplication::activeModalWidget() == nullptr; });
    script_.Do([this, &path] {
        EXPECT_FALSE(std::filesystem::exists(path));
        EXPECT_EQ(program_.SaveFileName.Trimmed(), path);
        EXPECT_EQ(ShownRows(*window_), SmallLogRows);
    });
    CloseWindow();
    Run();
}

// A name with a character the program's code page has not is refused with the reason
// too, and the dialog stays open.
TEST_F(MainRoads, SaveAsTellsWhyANameOutsideTheCodePageIsRefused) {
    WriteLog("bootlog.txt", SmallLog);
    ClickStart();
    WaitForRows(SmallLogRows);
    script_.Do([this] { window_->Item(ui::control::SaveAsItem)->trigger(); });
    TypeInFileDialog(folder_.Dir().File("\xD0\x96.txt"));  // CYRILLIC CAPITAL LETTER ZHE
    AnswerWarning(script_, "Write to ASCII file...",
                  "\xD0\x96.txt\nInvalid Filename\nThe name holds a character the program "
                  "cannot keep.",
                  QMessageBox::Ok);
    script_.WaitFor("the dialog again", [] { return ActiveFileDialog() != nullptr; });
    script_.Do([] { ActiveFileDialog()->reject(); });
    script_.Do([this] {
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_.Dir().Path()),
                                std::filesystem::directory_iterator()),
                  1);
        EXPECT_TRUE(program_.SaveFileName.IsBlank());
    });
    CloseWindow();
    Run();
}

TEST_F(MainRoads, EscDoesNotCloseButTheCloseBoxThenDoes) {
    script_.Do([this] {
        window_->List().setFocus();
        QTest::keyClick(&window_->List(), Qt::Key_Escape);
    });
    script_.WaitFor("key code reset", [this] { return program_.KeyCode == 0; });
    script_.Do([this] {
        EXPECT_TRUE(window_->isVisible());
        QTest::keyClick(window_->Control(ui::control::ShowDelaysCheck), Qt::Key_Escape);
    });
    script_.WaitFor("key code reset", [this] { return program_.KeyCode == 0; });
    script_.Do([this] {
        EXPECT_TRUE(window_->isVisible());
        window_->close();
    });
    Run();
}

class ExitKey : public MainRoads, public ::testing::WithParamInterface<int> {};

TEST_P(ExitKey, CtrlXEndsTheProgramWhereverTheFocusIs) {
    WriteLog("bootlog.txt", SmallLog);
    ClickStart();
    WaitForRows(SmallLogRows);
    script_.Do([this] {
        QWidget* target = window_->Control(GetParam());
        target->setFocus();
        QTest::keyClick(target, Qt::Key_X, Qt::ControlModifier);
    });
    Run();
}

INSTANTIATE_TEST_SUITE_P(Focus, ExitKey,
                         ::testing::Values(ui::control::EntryList, ui::control::ShowDelaysCheck,
                                           ui::control::StartButton));

}  // namespace
}  // namespace quorvane::test
