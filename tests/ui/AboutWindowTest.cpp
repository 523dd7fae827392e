// SPDX-License-Identifier: MIT

#include <QElapsedTimer>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include "support/ui/AboutAndFindDriver.h"
#include "support/ui/ExpectedUnits.h"
#include "ui/AboutWindow.h"
#include "ui/DialogUnits.h"
#include "ui/HelpAbout.h"

namespace quorvane::ui {
namespace {

using test::ClickOn;
using test::PressKey;
using test::RunDriven;
using test::VisibleWindow;
using test::WaitForWindow;

// Checks the About window in two ways. The behaviour tests call HelpAbout, which returns only when
// the window has closed, so their checks go to RunDriven as a callback that runs in the window's
// own event loop; the time taken and the forced-close flag then show what closed it. The layout
// tests build an AboutWindow without showing it and compare its geometry with values worked out
// from font metrics, and its fonts and colours with fixed ones. An ASSERT inside a callback leaves
// only the callback, so the code after the run still executes.
const char* const kWindowName = "HELPABOUT$WIN";

// Null when the window is not both visible and active within five seconds, so callers assert
// before using it.
AboutWindow* WaitForAbout() {
    return WaitForWindow<AboutWindow>(kWindowName);
}

QLabel* Label(const AboutWindow& window, int control) {
    return qobject_cast<QLabel*>(window.ControlWidget(control));
}

using Units = test::ExpectedUnits;

// What a user does to close the window.
enum class Closing { ClickOk, Enter, Space, Esc };

// These become parts of test names, so each must be different and made of letters, digits or
// underscores only.
std::string Name(Closing how) {
    switch (how) {
        case Closing::ClickOk:
            return "ClickOk";
        case Closing::Enter:
            return "Enter";
        case Closing::Space:
            return "Space";
        case Closing::Esc:
            return "Esc";
    }
    return "?";
}

// Test names and failure messages say how the window was closed.
void PrintTo(Closing how, std::ostream* out) {
    *out << Name(how);
}

// The click goes to the OK button itself, the keys to whatever has the focus. That is the OK
// button when the window opens, which is why Space can press it.
void Close(AboutWindow& window, Closing how) {
    switch (how) {
        case Closing::ClickOk:
            ClickOn(window.ControlWidget(AboutWindow::OkButton));
            break;
        case Closing::Enter:
            PressKey(Qt::Key_Return);
            break;
        case Closing::Space:
            PressKey(Qt::Key_Space);
            break;
        case Closing::Esc:
            PressKey(Qt::Key_Escape);
            break;
    }
}

struct AboutRun {
    qint64 milliseconds = 0;  // from the call until it returned
    bool forcedClose = false;
};

class HelpAboutTest : public ::testing::Test {
  protected:
    // The clock starts before the window exists, so the time includes opening it and whatever
    // `drive` waits for. The inner call returns the time because RunDriven hands back its
    // procedure's result and so needs one.
    AboutRun RunHelpAbout(ui::AboutShown shown, const std::function<void()>& drive) {
        AboutRun run;
        QElapsedTimer clock;
        clock.start();
        run.milliseconds = RunDriven(
            [&] {
                HelpAbout(shown);
                return clock.elapsed();
            },
            drive, &run.forcedClose);
        return run;
    }
};

TEST_F(HelpAboutTest, SplashShowsCaptionAndTitleCentredAndClosesItselfAfterOneSecond) {
    bool seen = false;
    const AboutRun run = RunHelpAbout(ui::AboutShown::AsSplash, [&] {
        AboutWindow* window = WaitForAbout();
        ASSERT_NE(window, nullptr);
        seen = true;
        EXPECT_EQ(window->windowTitle(), QStringLiteral("About Quorvane"));
        // The title is padded with spaces to 30 characters: the 14 of the text and 16 blanks.
        const QString title = QStringLiteral("Quorvane V1.23").leftJustified(30);
        EXPECT_EQ(Label(*window, AboutWindow::ShadowText)->text(), title);
        EXPECT_EQ(Label(*window, AboutWindow::FaceText)->text(), title);
        EXPECT_TRUE(window->isModal());
        EXPECT_EQ(QApplication::focusWidget(), window->ControlWidget(AboutWindow::OkButton));
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        const QRect outer = window->frameGeometry();
        // The outer frame is centred, with its top left corner kept on the screen when the window
        // is the larger: on a screen 1024 wide that begins at 0, a frame of 300 starts at 362 and
        // one of 1200 at 0.
        EXPECT_EQ(outer.x(), screen.x() + std::max(0, (screen.width() - outer.width()) / 2));
        EXPECT_EQ(outer.y(), screen.y() + std::max(0, (screen.height() - outer.height()) / 2));
    });
    EXPECT_TRUE(seen);
    // Without this check a close by the watchdog after eight seconds would satisfy the lower bound
    // on the time as well.
    EXPECT_FALSE(run.forcedClose) << "the splash did not close by itself";
    // The one-second timer; a coarse timer may fire up to 5 % early.
    EXPECT_GE(run.milliseconds, 940);
    EXPECT_EQ(VisibleWindow<QWidget>(kWindowName), nullptr);
}

class AboutClosingTest : public HelpAboutTest, public ::testing::WithParamInterface<Closing> {};

TEST_P(AboutClosingTest, SplashClosesAtOnce) {
    const AboutRun run = RunHelpAbout(ui::AboutShown::AsSplash, [&] {
        AboutWindow* window = WaitForAbout();
        ASSERT_NE(window, nullptr);
        Close(*window, GetParam());
    });
    EXPECT_FALSE(run.forcedClose);
    // Well before the one-second timer would have closed it.
    EXPECT_LT(run.milliseconds, 900);
    EXPECT_EQ(VisibleWindow<QWidget>(kWindowName), nullptr);
}

TEST_P(AboutClosingTest, FromTheMenuClosesOnlyWhenTheUserClosesIt) {
    // The wait below keeps the event loop going for 1300 ms and succeeds as soon as the window
    // hides. Its negation therefore means that the window outlasted a one-second timer, which
    // would have had its chance to fire.
    bool stillOpen = false;
    const AboutRun run = RunHelpAbout(ui::AboutShown::FromMenu, [&] {
        AboutWindow* window = WaitForAbout();
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->windowTitle(), QStringLiteral("About Quorvane"));
        // Past the splash's second, the window is still there.
        stillOpen = !QTest::qWaitFor([window] { return !window->isVisible(); }, 1300);
        Close(*window, GetParam());
    });
    EXPECT_TRUE(stillOpen);
    EXPECT_FALSE(run.forcedClose);
    EXPECT_EQ(VisibleWindow<QWidget>(kWindowName), nullptr);
}

// Runs both parameterised tests once for each way of closing, eight in all, with names such as
// Keys/AboutClosingTest.SplashClosesAtOnce/Enter.
INSTANTIATE_TEST_SUITE_P(Keys, AboutClosingTest,
                         ::testing::Values(Closing::ClickOk, Closing::Enter, Closing::Space,
                                           Closing::Esc),
                         [](const ::testing::TestParamInfo<Closing>& test) {
                             return Name(test.param);
                         });

TEST_F(HelpAboutTest, MainWindowTakesNoInputWhileTheWindowIsOpenAndAgainAfterwards) {
    // A plain widget plays the main window: the modal About window has to block the application's
    // other windows, whatever their class.
    QWidget mainWindow;
    mainWindow.setObjectName(QStringLiteral("main"));
    QPushButton button(QStringLiteral("Start"), &mainWindow);
    button.setGeometry(10, 10, 80, 25);
    int presses = 0;
    QObject::connect(&button, &QPushButton::clicked, [&presses] { ++presses; });
    mainWindow.setGeometry(20, 20, 300, 200);
    mainWindow.show();
    // ClickOn sends the click through the native window handle, so the widget has to be on screen
    // first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&mainWindow));

    const AboutRun run = RunHelpAbout(ui::AboutShown::FromMenu, [&] {
        AboutWindow* window = WaitForAbout();
        ASSERT_NE(window, nullptr);
        ClickOn(&button);
        EXPECT_EQ(presses, 0);
        PressKey(Qt::Key_Escape);
    });
    EXPECT_FALSE(run.forcedClose);
    // One press in total: the button works again, and the click made during the run was dropped,
    // not saved up.
    ClickOn(&button);
    EXPECT_EQ(presses, 1);
}

TEST(AboutWindowLayout, ControlsSitAtTheirPlacesInUnitsOfArialNine) {
    AboutWindow window;
    // With an average width of 6 and a height of 15, for example, the 189 by 117 units come to 284
    // by 219 pixels: 283.5 is rounded up and 219.375 down.
    const Units units(MakeFont(QStringLiteral("Arial"), 9));
    EXPECT_EQ(window.size(), QSize(units.X(189), units.Y(117)));
    EXPECT_EQ(window.minimumSize(), window.maximumSize()) << "the window must not be sizeable";
    EXPECT_FALSE(window.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(window.windowFlags() & Qt::WindowSystemMenuHint);
    EXPECT_TRUE(window.windowFlags() & Qt::WindowTitleHint);

    struct Given {
        int control;
        QRect rect;
    };
    // Places and sizes are in dialog units, except that the logo has its size in pixels: the
    // picture does not scale with the font.
    const Given given[] = {
        {AboutWindow::TitleFrame, units.Rect(2, 2, 185, 36)},
        {AboutWindow::ShadowText, units.Rect(8, 6, 175, 14)},
        {AboutWindow::FaceText, units.Rect(7, 5, 175, 14)},
        {AboutWindow::LowerFrame, units.Rect(2, 39, 185, 76)},
        {AboutWindow::PictureFrame, units.Rect(7, 43, 60, 70)},
        {AboutWindow::MakerParagraph, units.Rect(73, 43, 105, 27)},
        {AboutWindow::Logo, QRect(units.At(8, 44), QSize(101, 127))},
    };
    for (const Given& row : given) {
        EXPECT_EQ(window.ControlWidget(row.control)->geometry(), row.rect)
            << "control " << row.control;
    }

    // Natural sizes: a text is its width by its own font's height plus a quarter of H,
    // the button max(8W, 3W + text) by its font's height plus three quarters of H, each
    // raised to whole units.
    const DialogUnits du(AboutWindow::WindowFont());
    // Rounds up to a whole unit and then converts back, which can add pixels: at a width of 6, 50
    // pixels become 34 units and so 51 pixels; at a height of 15, 18 pixels become 10 units and so
    // 19.
    const auto raisedX = [&units](int px) { return units.X((px * 4 + units.w - 1) / units.w); };
    const auto raisedY = [&units](int px) { return units.Y((px * 8 + units.h - 1) / units.h); };
    struct Natural {
        QWidget* widget;
        QPoint at;
        QString text;
        QFont font;
        bool button;
    };
    const Natural natural[] = {
        {window.MakerLineLabel(), units.At(58, 19), QString::fromLatin1(AboutWindow::kMakerLine),
         MakeFont(QStringLiteral("Arial"), 8), false},
        {window.ControlWidget(AboutWindow::TermsLine), units.At(22, 28), QString(),
         MakeFont(QStringLiteral("Arial"), 7), false},
        {window.ControlWidget(AboutWindow::ContactHeading), units.At(73, 72),
         QStringLiteral("More information from:"), MakeFont(QStringLiteral("Arial"), 8), false},
        {window.WebLineLabel(), units.At(73, 81), QString::fromLatin1(AboutWindow::kWebLine),
         MakeFont(QStringLiteral("Arial"), 9), false},
        {window.EmailLineLabel(), units.At(73, 90), QString::fromLatin1(AboutWindow::kEmailLine),
         MakeFont(QStringLiteral("Arial"), 9), false},
        {window.ControlWidget(AboutWindow::OkButton), units.At(153, 100), QStringLiteral("OK"),
         MakeFont(QStringLiteral("MS Sans Serif"), 8), true},
    };
    for (const Natural& row : natural) {
        // The text is measured in the control's own font, but the margins come from the window's
        // units. At W = 6 an "OK" 15 pixels wide gives max(48, 33), so the button is 48 wide; the
        // text decides only when it is wider than 5W.
        const QFontMetrics own(row.font);
        const int textWidth = own.horizontalAdvance(row.text);
        const int ownHeight = own.ascent() + own.descent();
        const QSize size = row.button
                               ? QSize(raisedX(std::max(8 * units.w, 3 * units.w + textWidth)),
                                       raisedY(ownHeight + 3 * units.h / 4))
                               : QSize(raisedX(textWidth), raisedY(ownHeight + units.h / 4));
        EXPECT_EQ(row.widget->geometry(), QRect(row.at, size)) << row.text.toStdString();
        EXPECT_EQ(row.widget->font(), row.font) << row.text.toStdString();
    }
}

TEST(AboutWindowLayout, TextsFontsAndColours) {
    AboutWindow window;
    const QFont titleFont = MakeFont(QStringLiteral("Arial"), 14, 700);
    struct Row {
        int control;
        QFont font;
        QColor colour;
    };
    const Row rows[] = {
        {AboutWindow::ShadowText, titleFont, QColor(128, 128, 128)},
        {AboutWindow::FaceText, titleFont, QColor(0, 0, 255)},
        {AboutWindow::MakerParagraph, MakeFont(QStringLiteral("Arial"), 9), QColor(128, 0, 0)},
    };
    for (const Row& row : rows) {
        QLabel* label = Label(window, row.control);
        EXPECT_EQ(label->font(), row.font) << row.control;
        EXPECT_EQ(label->palette().color(QPalette::WindowText), row.colour) << row.control;
        EXPECT_EQ(label->textFormat(), Qt::PlainText) << row.control;
    }
    EXPECT_EQ(window.WebLineLabel()->palette().color(QPalette::WindowText), QColor(0, 0, 128));
    EXPECT_EQ(window.EmailLineLabel()->palette().color(QPalette::WindowText), QColor(0, 0, 128));
    EXPECT_TRUE(window.EmailLineLabel()->text().startsWith(QStringLiteral("Email: ")));
    EXPECT_TRUE(window.WebLineLabel()->text().endsWith(QStringLiteral(".example")));
    EXPECT_TRUE(window.EmailLineLabel()->text().endsWith(QStringLiteral(".example")));
    EXPECT_TRUE(Label(window, AboutWindow::MakerParagraph)->wordWrap());
    EXPECT_EQ(Label(window, AboutWindow::ShadowText)->alignment(), Qt::AlignCenter);
    EXPECT_EQ(Label(window, AboutWindow::FaceText)->alignment(), Qt::AlignCenter);
    EXPECT_TRUE(Label(window, AboutWindow::TermsLine)->text().isEmpty());

    // The blue copy lies on top of its shadow, which sits one unit right and down.
    const QWidgetList children = window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    // Among siblings the later child is painted on top, so the order in this list is the stacking
    // order.
    EXPECT_LT(children.indexOf(window.ControlWidget(AboutWindow::ShadowText)),
              children.indexOf(window.ControlWidget(AboutWindow::FaceText)));
    // A filled background would paint over the shadow beneath.
    EXPECT_FALSE(window.ControlWidget(AboutWindow::FaceText)->autoFillBackground());

    const QPixmap logo = Label(window, AboutWindow::Logo)->pixmap();
    ASSERT_FALSE(logo.isNull()) << "the GIF logo did not load";
    EXPECT_EQ(logo.size(), QSize(101, 127));

    // Only the OK button takes the focus, and it is the default button.
    for (QWidget* child : window.findChildren<QWidget*>()) {
        // This search goes through nested children too, so a widget inside another control that
        // accepted the focus would also fail here.
        const bool isOk = child == window.ControlWidget(AboutWindow::OkButton);
        EXPECT_EQ(child->focusPolicy() != Qt::NoFocus, isOk) << child->metaObject()->className();
    }
    EXPECT_TRUE(
        qobject_cast<QPushButton*>(window.ControlWidget(AboutWindow::OkButton))->isDefault());
}

}  // namespace
}  // namespace quorvane::ui
