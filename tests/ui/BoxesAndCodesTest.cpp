// SPDX-License-Identifier: MIT

// The message boxes, the Stop box's Abort (in a child process), the code page 1252
// texts, the file dialogs' filters and the key codes.
#include <QCoreApplication>
#include <QProcess>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "files/LineFile.h"
#include "support/ui/UiTestSupport.h"
#include "ui/FileDialogs.h"
#include "ui/KeyCodes.h"
#include "ui/MessageBoxes.h"
#include "ui/TextCodes.h"

namespace quorvane::test {
namespace {

// The value is the path of the file the child writes; while the variable is empty the child test
// skips itself, so a plain run of the whole suite never answers Abort in its own process.
constexpr const char* ChildVariable = "QUORVANE_STOPBOX_CHILD";

TEST(NoticeBox, BarsAndCarriageReturnsStartLinesAndNothingIsMarkup) {
    ui::ApplyProgramLook();
    QString caption;
    QString text;
    // The box holds this function inside ShowNoticeBox until it is answered, so its look can only
    // be checked from a timer that fires meanwhile. The lambda may capture locals by reference for
    // the same reason: they outlive the call.
    auto* probe = new QTimer;
    probe->setInterval(2);
    QObject::connect(probe, &QTimer::timeout, [&] {
        if (QMessageBox* box = ActiveBox()) {
            ExpectNoticeLook(*box);
            // A failed ASSERT leaves only the lambda, which is enough to keep first() from being
            // called on an empty list.
            ASSERT_EQ(box->buttons().size(), 1);
            EXPECT_EQ(box->buttons().first()->text(), "OK");
            probe->stop();
            // The timer is still emitting its signal here, so it is deleted later by the event
            // loop, not at once.
            probe->deleteLater();
        }
    });
    probe->start();
    // Arranged before the box is shown, because the next call does not return until a button has
    // been pressed.
    AnswerNextBox("OK", &caption, &text);
    ui::ShowNoticeBox(nullptr, "Caf\xE9 \x80 <i>x</i>", "one|two\r\rthree <b>bold</b>\r\nfour");
    EXPECT_EQ(caption, QString::fromUtf8("Caf\u00E9 \u20AC <i>x</i>"));
    // A bar, a lone carriage return and a CR LF pair each give one line feed: the two returns
    // after "two" leave an empty line, while the pair before "four" leaves none. The tags stay as
    // typed.
    EXPECT_EQ(text, "one\ntwo\n\nthree <b>bold</b>\nfour");
}

TEST(StopBox, IgnoreReturnsToTheCallerWhichGoesOn) {
    ui::ApplyProgramLook();
    MainState state;
    ProgramWide program;
    ui::MainWindow window(state, program);
    window.Open();
    QString caption;
    QString text;
    QString defaultButton;
    AnswerNextBox("&Ignore", &caption, &text, &defaultButton);
    ShowStopBox(window, 5);  // the core's helper: Abort would end the process here
    EXPECT_EQ(caption, "Stop");
    EXPECT_EQ(text, "Access Denied");
    // The button pressed was Ignore, so this shows that the default is reported on its own and not
    // taken from the answer.
    EXPECT_EQ(defaultButton, "&Abort");
    window.CloseWindow();
}

TEST(StopBox, EscAndTheCloseBoxDoNotEndIt) {
    ui::ApplyProgramLook();
    // Starts as false so that the test also fails if the timer never gets to examine a box.
    bool stillOpen = false;
    auto* timer = new QTimer;
    timer->setInterval(2);
    QObject::connect(timer, &QTimer::timeout, [&] {
        QMessageBox* box = ActiveBox();
        // A tick can come before the box is up; the timer then keeps running and looks again.
        if (box == nullptr) {
            return;
        }
        timer->stop();
        timer->deleteLater();
        EXPECT_EQ(box->icon(), QMessageBox::Critical);
        QTest::keyClick(box, Qt::Key_Escape);
        box->close();
        // Must be read after both attempts to dismiss the box and before the click on Ignore,
        // which really ends it.
        stillOpen = box->isVisible();
        if (QAbstractButton* ignore = ButtonWithText(*box, "&Ignore")) {
            ignore->click();
        }
    });
    timer->start();
    EXPECT_EQ(ui::ShowStopBox(nullptr, "File Not Open"), StopAnswer::Ignore);
    EXPECT_TRUE(stillOpen);
}

// Run only as the child of the next test: writes two lines, then answers Abort.
TEST(StopBoxChild, AbortEndsTheProcessAtOnce) {
    if (qEnvironmentVariableIsEmpty(ChildVariable)) {
        GTEST_SKIP() << "runs as a child process of StopBox.AbortEndsTheProgramWithFilesClosed";
    }
    ui::ApplyProgramLook();
    ProgramWide program;
    // The path comes from the parent test, which reads the file once this process has gone.
    program.SaveFileName.Assign(qgetenv(ChildVariable).toStdString());
    LineFile file(program.LastError, program.SaveFileName, ExportRecordLength, MayCreate::Yes);
    file.Create();
    // The file is created first, then opened for writing, and it stays open from here on. Abort
    // thus meets a file in use, with two records appended and no explicit close.
    file.Open(AccessMode::WriteShared);
    for (const char* line : {"first", "second"}) {
        file.SetRecord(line);
        file.Append();
    }
    MainState state;
    ui::MainWindow window(state, program);
    window.Open();
    AnswerNextBox("&Abort");
    ShowStopBox(window, 5);
    // Reached only if ShowStopBox returns, which Abort must not let it do.
    ADD_FAILURE() << "Abort returned to the caller";
}

TEST(StopBox, AbortEndsTheProgramWithFilesClosed) {
    TempDir dir;
    const std::string path = dir.File("export.txt");
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(ChildVariable, QString::fromStdString(path));
    // The child gets a platform that needs no display, wherever the parent runs.
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(),
                {"--gtest_filter=StopBoxChild.AbortEndsTheProcessAtOnce"});
    ASSERT_TRUE(child.waitForFinished(60000));
    // Checked beside the exit code because that code means something only if the process was not
    // killed by a signal or a crash.
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), ui::AbortExitCode) << child.readAllStandardOutput().toStdString();
    // Binary mode keeps the CR LF ends as they are on disk, so the comparison covers them too.
    std::ifstream written(path, std::ios::binary);
    const std::string content((std::istreambuf_iterator<char>(written)), {});
    // Both records must be there whole, each with its line end, although the child never returned
    // from the box.
    EXPECT_EQ(content, "first\r\nsecond\r\n");
}

// The manual page lists the statuses the window ends the program with: 0, and Abort's.
TEST(StopBox, TheManualPageNamesTheStatusOfAbort) {
    std::ifstream page(QUORVANE_MAN_PAGE);
    ASSERT_TRUE(page.is_open()) << QUORVANE_MAN_PAGE;
    // Each status is the tag of a paragraph of the section: ".TP", then ".B status".
    std::vector<std::string> statuses;
    bool inSection = false;
    bool tagNext = false;
    for (std::string line; std::getline(page, line);) {
        if (line.starts_with(".SH ")) {
            // Every section heading sets this anew, so tags in the sections before and after are
            // not collected.
            inSection = line == ".SH EXIT STATUS";
        } else if (inSection && tagNext && line.starts_with(".B ")) {
            // Drops the three characters of ".B ", so ".B 0" is kept as "0".
            statuses.push_back(line.substr(3));
        }
        // Set at the end of each pass, so it speaks of the line just before the next one: a bold
        // line counts only directly after ".TP".
        tagNext = line == ".TP";
    }
    for (const int status : {0, ui::AbortExitCode}) {
        EXPECT_NE(std::find(statuses.begin(), statuses.end(), std::to_string(status)),
                  statuses.end())
            << "status " << status << " is not in " << ::testing::PrintToString(statuses);
    }
}

TEST(TextCodes, CodePage1252DecodesAndEncodesByteForByte) {
    EXPECT_EQ(ui::Cp1252ToUnicode('A'), u'A');
    EXPECT_EQ(ui::Cp1252ToUnicode(0x80), u'\u20AC');
    EXPECT_EQ(ui::Cp1252ToUnicode(0x92), u'\u2019');
    EXPECT_EQ(ui::Cp1252ToUnicode(0x9F), u'\u0178');
    EXPECT_EQ(ui::Cp1252ToUnicode(0xE9), u'\u00E9');
    // Code page 1252 has no character at 0x81. It maps to the control character of the same
    // number, which lets the round trip below hold for all 256 bytes.
    EXPECT_EQ(ui::Cp1252ToUnicode(0x81), u'\u0081');
    // The counter is an int because an unsigned char would wrap from 255 to 0 and never reach the
    // limit.
    for (int byte = 0; byte < 256; ++byte) {
        SCOPED_TRACE(byte);
        const QString one(QChar(ui::Cp1252ToUnicode(static_cast<unsigned char>(byte))));
        const std::optional<std::string> back = ui::ToCp1252(one);
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(*back, std::string(1, static_cast<char>(byte)));
    }
    // Characters outside the code page give no result at all, not a text with substitutes.
    EXPECT_FALSE(ui::ToCp1252(QString::fromUtf8("/tmp/\u65E5\u672C.txt")).has_value());
    // Control characters never reach the display as such.
    EXPECT_EQ(ui::DisplayText(std::string_view("a\0b\x7F\x81\r\n", 7)),
              QString::fromUtf8("a\uFFFDb\uFFFD\uFFFD\uFFFD\uFFFD"));
}

TEST(FileDialogs, TypesBecomeFiltersAndBadNamesAreNotOffered) {
    // Each pattern is offered in both cases, the given one first. "*.*" turns into "*", which also
    // matches names without a dot.
    EXPECT_EQ(ui::NameFilters({{"Text files", "*.TXT"}, {"All files", "*.*"}}),
              QStringList({"Text files (*.TXT *.txt)", "All files (*)"}));
    // A semicolon separates patterns, and each is followed by its other case before the next one
    // starts.
    EXPECT_EQ(ui::NameFilters({{"Logs", "*.log;*.TXT"}}),
              QStringList({"Logs (*.log *.LOG *.TXT *.txt)"}));
    EXPECT_TRUE(ui::IsWellFormedPath("bootlog.txt"));
    EXPECT_TRUE(ui::IsWellFormedPath("C:\\WINDOWS\\BOOTLOG.TXT"));
    // One sample for each kind refused: the empty name, both wildcards, the bar, angle brackets
    // and a control character.
    for (const char* bad : {"", "a*b", "what?", "a|b", "<x>", "tab\there"}) {
        EXPECT_FALSE(ui::IsWellFormedPath(bad)) << bad;
    }
}

TEST(KeyCodes, KeysAndButtonsGiveTheirCodesWithModifiers) {
    // The code is the key's number plus 256 for Shift, 512 for Ctrl and 1024 for Alt. Ctrl+Alt+7
    // is therefore 55 + 512 + 1024 = 1591, and Shift+Esc is 27 + 256 = 283.
    struct Case {
        int key;
        Qt::KeyboardModifiers modifiers;
        int code;
    };
    const Case cases[] = {
        {Qt::Key_Escape, Qt::NoModifier, 27},
        {Qt::Key_Escape, Qt::ShiftModifier, 27 + 256},
        {Qt::Key_X, Qt::ControlModifier, 'X' + 512},
        {Qt::Key_F3, Qt::NoModifier, 114},
        {Qt::Key_F4, Qt::AltModifier, 115 + 1024},
        {Qt::Key_Return, Qt::NoModifier, 13},
        {Qt::Key_7, Qt::ControlModifier | Qt::AltModifier, '7' + 512 + 1024},
        {Qt::Key_Down, Qt::NoModifier, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        const QKeyEvent event(QEvent::KeyPress, c.key, c.modifiers);
        EXPECT_EQ(ui::KeyCodeOf(event), c.code);
    }

    ProgramWide program;
    ui::KeyCodeFilter filter(program);
    // Installed on the application, the filter sees the events of every widget, so the plain
    // widget below needs no code of its own for program.KeyCode to change.
    qApp->installEventFilter(&filter);
    QWidget widget;
    widget.show();
    QTest::mouseClick(&widget, Qt::LeftButton);
    EXPECT_EQ(program.KeyCode, keycode::LeftButton);
    QTest::mouseClick(&widget, Qt::LeftButton, Qt::ShiftModifier);
    // The same sums apply to mouse buttons: the modifier is added to the button's code.
    EXPECT_EQ(program.KeyCode, keycode::LeftButton + keycode::Shift);
    QTest::mouseClick(&widget, Qt::RightButton);
    EXPECT_EQ(program.KeyCode, 2);
    QTest::keyClick(&widget, Qt::Key_Escape);
    EXPECT_EQ(program.KeyCode, keycode::Escape);
    // Taken off before the widget, the filter and the program state are destroyed at the end of
    // the scope, so events from that teardown do not reach it.
    qApp->removeEventFilter(&filter);
}

}  // namespace
}  // namespace quorvane::test
