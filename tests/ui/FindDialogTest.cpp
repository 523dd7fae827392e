// SPDX-License-Identifier: MIT

#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <QTest>

#include <gtest/gtest.h>

#include "state/ProgramWide.h"
#include "support/ui/AboutAndFindDriver.h"
#include "support/ui/ExpectedUnits.h"
#include "ui/DialogUnits.h"
#include "ui/FindWindow.h"
#include "ui/GetFindStr.h"

namespace quorvane::ui {
namespace {

using test::ClickOn;
using test::PressKey;
using test::RunDriven;
using test::TypeText;
using test::WaitForWindow;

// Works the Find dialog the way a user does, with keys, typed text and clicks, and checks what it
// leaves behind in the program's state. The fixture tests go through RunFind, which opens the
// dialog by GetFindStr, finds it by the name below, hands it to the test as a set of typed
// controls, and returns GetFindStr's result once the dialog has closed. The search text, direction
// and case flag live in the fixture's program object, so a second run in one test starts from what
// the first one stored. The layout and direction tests need no open dialog: they call FindWindow
// directly.
const char* const kDialogName = "GETFINDSTR$WINDOW";

// The expected text goes through SearchText itself, so it gets the same padding as a stored search
// word, and comparisons cover the whole field and not just the letters. The result is a copy
// because the temporary SearchText is gone when the function returns.
std::string Padded(std::string_view text) {
    return std::string(SearchText(text).View());
}

// The controls of an open dialog, by their kinds.
struct Controls {
    // A control that is not of the kind asked for comes out as null, and the tests use the
    // pointers without checking, so the kinds here must match those FindWindow creates. The
    // pointers are borrowed from the dialog: use them only while it exists, not after RunFind has
    // returned.
    explicit Controls(const FindWindow& dialog)
        : prompt(dynamic_cast<QLabel*>(dialog.ControlWidget(FindWindow::FindPrompt))),
          entry(dynamic_cast<QLineEdit*>(dialog.ControlWidget(FindWindow::FindTextEntryControl))),
          box(dynamic_cast<QGroupBox*>(dialog.ControlWidget(FindWindow::DirectionOption))),
          up(dynamic_cast<QRadioButton*>(dialog.ControlWidget(FindWindow::UpRadio))),
          down(dynamic_cast<QRadioButton*>(dialog.ControlWidget(FindWindow::DownRadio))),
          matchCase(dynamic_cast<QCheckBox*>(dialog.ControlWidget(FindWindow::MatchCaseCheck))),
          findNext(dynamic_cast<QPushButton*>(dialog.ControlWidget(FindWindow::FindNextButton))),
          cancel(dynamic_cast<QPushButton*>(dialog.ControlWidget(FindWindow::CancelButton))) {}

    QLabel* prompt;
    QLineEdit* entry;
    QGroupBox* box;
    QRadioButton* up;
    QRadioButton* down;
    QCheckBox* matchCase;
    QPushButton* findNext;
    QPushButton* cancel;
};

class GetFindStrTest : public ::testing::Test {
  protected:
    // The window has to be on screen at its place before a dialog is opened over it, since one
    // test compares the two positions. A failed wait here keeps the test body from running.
    void SetUp() override {
        mainWindow.setGeometry(120, 90, 420, 300);
        mainWindow.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&mainWindow));
    }

    // Calls GetFindStr over the main window; `act` works the open dialog like a user.
    int RunFind(const std::function<void(FindWindow&, Controls&)>& act) {
        // A test may call this several times, so the flag of an earlier run must not carry over.
        forcedClose = false;
        // GetFindStr returns when the dialog closes, so `act` has to end with something that
        // closes it, such as Esc, Enter or a click on Cancel.
        return RunDriven([this] { return GetFindStr(program, &mainWindow); },
                         [&] {
                             FindWindow* dialog = WaitForWindow<FindWindow>(kDialogName);
                             // A fatal assertion leaves just this lambda, but that is enough to
                             // keep `act` from being called without a dialog.
                             ASSERT_NE(dialog, nullptr);
                             Controls controls(*dialog);
                             act(*dialog, controls);
                         },
                         &forcedClose);
    }

    void TearDown() override { EXPECT_FALSE(forcedClose) << "the dialog did not close"; }

    // Holds the search word, direction and case flag across the runs of one test; the next test
    // gets a new fixture and so starts from the defaults.
    ProgramWide program;
    QWidget mainWindow;
    bool forcedClose = false;
};

TEST_F(GetFindStrTest, FirstUseStartsEmptyDownwardsIgnoringCaseWithFindNextDisabled) {
    const int result = RunFind([](FindWindow& dialog, Controls& c) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Find"));
        EXPECT_TRUE(c.entry->text().isEmpty());
        EXPECT_TRUE(c.down->isChecked());
        EXPECT_FALSE(c.up->isChecked());
        EXPECT_FALSE(c.matchCase->isChecked());
        EXPECT_FALSE(c.findNext->isEnabled());
        // PressKey and TypeText name no target widget, so the typing below relies on the entry
        // having the focus from the start.
        EXPECT_EQ(QApplication::focusWidget(), c.entry);

        // Enter does nothing while Find Next is disabled.
        PressKey(Qt::Key_Return);
        EXPECT_TRUE(dialog.isVisible());
        // A blank alone is not a search word: after " " the button stays disabled, after " x" it
        // is enabled.
        TypeText(QStringLiteral(" "));
        EXPECT_FALSE(c.findNext->isEnabled());
        TypeText(QStringLiteral("x"));
        EXPECT_TRUE(c.findNext->isEnabled());
        PressKey(Qt::Key_Escape);
    });
    EXPECT_EQ(result, 0);
    // The entry never gave up the focus, so nothing was stored.
    EXPECT_EQ(program.FindText.View(), Padded(""));
    EXPECT_EQ(program.FindDirection.View(), "D");
    EXPECT_EQ(program.MatchCase, 0);
}

TEST_F(GetFindStrTest, LeadingSpacesCountAndAreKept) {
    const int result = RunFind([](FindWindow&, Controls& c) {
        TypeText(QStringLiteral("  a"));
        EXPECT_TRUE(c.findNext->isEnabled());
        // Removing the "a" leaves two spaces. The entry is not empty, yet Find Next goes disabled
        // again: what counts is a character other than a space.
        PressKey(Qt::Key_Backspace);
        EXPECT_EQ(c.entry->text(), QStringLiteral("  "));
        EXPECT_FALSE(c.findNext->isEnabled());
        TypeText(QStringLiteral("b"));
        EXPECT_TRUE(c.findNext->isEnabled());
        PressKey(Qt::Key_Return);
    });
    EXPECT_EQ(result, 1);
    // The two leading spaces are part of the stored word, so a search for "  b" is not one for
    // "b".
    EXPECT_EQ(program.FindText.View(), Padded("  b"));
}

TEST_F(GetFindStrTest, TheTwentyFirstCharacterIsRefused) {
    const int result = RunFind([](FindWindow&, Controls& c) {
        // These are 21 letters; the "U" at the end is dropped and the first 20 stay as they are.
        TypeText(QStringLiteral("ABCDEFGHIJKLMNOPQRSTU"));
        EXPECT_EQ(c.entry->text(), QStringLiteral("ABCDEFGHIJKLMNOPQRST"));
        PressKey(Qt::Key_Return);
    });
    EXPECT_EQ(result, 1);
    // No Padded here: 20 characters fill the field, so there is nothing to pad.
    EXPECT_EQ(program.FindText.View(), "ABCDEFGHIJKLMNOPQRST");
}

TEST_F(GetFindStrTest, CharactersTheAnsiCodePageCannotHoldAreRefused) {
    const int result = RunFind([](FindWindow&, Controls& c) {
        // The euro sign is byte 0x80 of the code page; omega and the CJK sign have none.
        TypeText(QString::fromUtf8("a\u20ACb\u03A9\u4E2Dc"));
        // Refusal goes by character: omega and the CJK sign are left out, while the "c" typed
        // after them still arrives.
        EXPECT_EQ(c.entry->text(), QString::fromUtf8("a\u20ACbc"));
        PressKey(Qt::Key_Return);
    });
    EXPECT_EQ(result, 1);
    // The literal is split because a hex escape takes as many hex digits as follow, and "b" and
    // "c" are hex digits too; in one piece it would be read as \x80bc.
    EXPECT_EQ(program.FindText.View(), Padded("a\x80"
                                              "bc"));
}

TEST_F(GetFindStrTest, CancelRestoresTheTextButKeepsDirectionAndCase) {
    program.FindText.Assign("IOS");
    const int result = RunFind([](FindWindow&, Controls& c) {
        EXPECT_EQ(c.entry->text(), QStringLiteral("IOS"));
        EXPECT_TRUE(c.findNext->isEnabled());
        TypeText(QStringLiteral("VXD"));  // the text is selected on opening: replaced
        ClickOn(c.matchCase);
        ClickOn(c.up);
        // By now the entry has lost the focus to the other controls and has stored "VXD", so
        // Cancel has to put the old word back; merely not storing would not be enough.
        ClickOn(c.cancel);
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(program.FindText.View(), Padded("IOS"));
    // The check box and the radios write their values when clicked, and Cancel does not undo them,
    // although the result is 0.
    EXPECT_EQ(program.MatchCase, 1);
    EXPECT_EQ(program.FindDirection.View(), "U");
}

// Esc restores nothing: what the entry stored when it gave up the focus stays.
TEST_F(GetFindStrTest, EscKeepsWhatTheEntryStored) {
    // `beforeEsc` decides whether the entry loses the focus before Esc is pressed, and `findText`
    // is the word expected to be stored afterwards.
    struct Case {
        const char* name;
        std::function<void(Controls&)> beforeEsc;
        std::string findText;
    };
    const Case cases[] = {
        {"entry keeps the focus", [](Controls&) {}, Padded("IOS")},
        {"tab to the check box",
         [](Controls& c) {
             // Two Tabs are expected, from the entry to Down to the check box. The limit of five
             // makes a changed tab order fail the check below instead of looping for ever.
             for (int i = 0; i < 5 && QApplication::focusWidget() != c.matchCase; ++i) {
                 PressKey(Qt::Key_Tab);
             }
             EXPECT_EQ(QApplication::focusWidget(), c.matchCase);
         },
         Padded("VXD")},
        {"click on Up", [](Controls& c) { ClickOn(c.up); }, Padded("VXD")},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // The run before may have left "VXD" stored, which would let the next case pass without
        // storing anything.
        program.FindText.Assign("IOS");
        const int result = RunFind([&](FindWindow&, Controls& c) {
            TypeText(QStringLiteral("VXD"));
            test.beforeEsc(c);
            PressKey(Qt::Key_Escape);
        });
        EXPECT_EQ(result, 0);
        EXPECT_EQ(program.FindText.View(), test.findText);
    }
}

TEST_F(GetFindStrTest, EnterInTheEntryStoresTheTextAndReturnsOne) {
    // The main Enter key, and the one of the numeric keypad, which comes with the keypad
    // modifier (also with Shift held, which the dialog's own handling would take too).
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    } keys[] = {{Qt::Key_Return, Qt::NoModifier},
                {Qt::Key_Enter, Qt::KeypadModifier},
                {Qt::Key_Enter, Qt::KeypadModifier | Qt::ShiftModifier}};
    for (const auto& enter : keys) {
        SCOPED_TRACE(enter.key);
        // Set back before each key, so that finding "VXD" afterwards shows that this key stored
        // it.
        program.FindText.Assign("IOS");
        const int result = RunFind([&enter](FindWindow&, Controls&) {
            TypeText(QStringLiteral("VXD"));
            PressKey(enter.key, enter.modifiers);
        });
        EXPECT_EQ(result, 1);
        EXPECT_EQ(program.FindText.View(), Padded("VXD"));
    }
}

TEST_F(GetFindStrTest, ClickingFindNextStoresTheTextAndReturnsOne) {
    const int result = RunFind([](FindWindow&, Controls& c) {
        TypeText(QStringLiteral("Load"));
        ClickOn(c.findNext);
    });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(program.FindText.View(), Padded("Load"));
}

TEST_F(GetFindStrTest, MnemonicsMoveTheFocusAndPressTheControls) {
    const int result = RunFind([](FindWindow&, Controls& c) {
        // Backwards from the entry the focus wraps round to Cancel, the last stop. That takes it
        // off the entry, so that Alt+N has something to do.
        PressKey(Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_EQ(QApplication::focusWidget(), c.cancel);
        // The N belongs to the prompt, a label that takes no focus itself; its buddy, the entry,
        // gets it instead.
        PressKey(Qt::Key_N, Qt::AltModifier);
        EXPECT_EQ(QApplication::focusWidget(), c.entry);
        TypeText(QStringLiteral("Fail"));
        PressKey(Qt::Key_U, Qt::AltModifier);
        // Qt shows a button pressed by its mnemonic as down and clicks it a moment later, so the
        // state is polled for up to 2000 ms instead of being read at once.
        EXPECT_TRUE(QTest::qWaitFor([&] { return c.up->isChecked(); }, 2000));
        PressKey(Qt::Key_C, Qt::AltModifier);
        EXPECT_TRUE(QTest::qWaitFor([&] { return c.matchCase->isChecked(); }, 2000));
        PressKey(Qt::Key_F, Qt::AltModifier);
    });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(program.FindText.View(), Padded("Fail"));
    EXPECT_EQ(program.FindDirection.View(), "U");
    EXPECT_EQ(program.MatchCase, 1);
}

// Find Next pressed by its key takes the focus first, as a click or Enter does: the
// entry stores the word just typed, never keeps the one it showed when it opened.
TEST_F(GetFindStrTest, AltFStoresTheTypedTextBeforeItPressesFindNext) {
    program.FindText.Assign("IOS");
    const int result = RunFind([](FindWindow&, Controls& c) {
        EXPECT_EQ(QApplication::focusWidget(), c.entry);
        TypeText(QStringLiteral("VXD"));  // replaces the selected old word
        PressKey(Qt::Key_F, Qt::AltModifier);
        EXPECT_EQ(QApplication::focusWidget(), c.findNext);
    });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(program.FindText.View(), Padded("VXD"));
}

// Alt with a letter is never text, also when it presses nothing: Find Next while it is
// disabled, a letter no control has.
TEST_F(GetFindStrTest, AltWithALetterThatPressesNothingTypesNothing) {
    const int result = RunFind([](FindWindow&, Controls& c) {
        EXPECT_FALSE(c.findNext->isEnabled());
        PressKey(Qt::Key_F, Qt::AltModifier);
        // The letters with a meaning here are N, U, D, C and F, so Q reaches no control, with
        // Shift or without.
        PressKey(Qt::Key_Q, Qt::AltModifier);
        PressKey(Qt::Key_Q, Qt::AltModifier | Qt::ShiftModifier);
        EXPECT_EQ(c.entry->text(), QString());
        EXPECT_FALSE(c.findNext->isEnabled());
        TypeText(QStringLiteral("ab"));
        // Tried again with text present: the key must neither add a letter nor replace what was
        // typed.
        PressKey(Qt::Key_Q, Qt::AltModifier);
        EXPECT_EQ(c.entry->text(), QStringLiteral("ab"));
        PressKey(Qt::Key_Return);
    });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(program.FindText.View(), Padded("ab"));
}

TEST_F(GetFindStrTest, ReopeningShowsThePreviousSearch) {
    ASSERT_EQ(RunFind([](FindWindow&, Controls& c) {
                  TypeText(QStringLiteral("vxd"));
                  ClickOn(c.up);
                  ClickOn(c.matchCase);
                  ClickOn(c.findNext);
              }),
              1);
    // The second run gets its values from the program object alone, which the first run filled.
    const int result = RunFind([](FindWindow&, Controls& c) {
        EXPECT_EQ(c.entry->text(), QStringLiteral("vxd"));
        EXPECT_TRUE(c.up->isChecked());
        EXPECT_FALSE(c.down->isChecked());
        EXPECT_TRUE(c.matchCase->isChecked());
        EXPECT_TRUE(c.findNext->isEnabled());
        PressKey(Qt::Key_Escape);
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(program.FindText.View(), Padded("vxd"));
}

TEST_F(GetFindStrTest, TabVisitsTheControlsInTheOrderOfTheTable) {
    // With an empty word Find Next would be disabled, and Tab passes over a disabled button.
    program.FindText.Assign("x");
    RunFind([](FindWindow&, Controls& c) {
        // Starts with the widget focused on opening; five Tabs then make six entries, the last
        // being the entry again, which shows that the order wraps round.
        std::vector<QWidget*> visited{QApplication::focusWidget()};
        for (int i = 0; i < 5; ++i) {
            PressKey(Qt::Key_Tab);
            visited.push_back(QApplication::focusWidget());
        }
        // The radio group is one stop, at its selected radio; the prompt and the box of
        // the group take no focus.
        const std::vector<QWidget*> expected{c.entry,    c.down,   c.matchCase,
                                             c.findNext, c.cancel, c.entry};
        // The addresses of the radios are printed to tell them apart when the lists differ.
        EXPECT_EQ(visited, expected) << "up " << c.up << " down " << c.down;
        EXPECT_EQ(c.prompt->focusPolicy(), Qt::NoFocus);
        EXPECT_EQ(c.box->focusPolicy(), Qt::NoFocus);
        PressKey(Qt::Key_Escape);
        return 0;
    });
}

TEST_F(GetFindStrTest, OpensBelowAndRightOfTheMainWindowCornerByCaptionAndBorder) {
    QStyleOptionTitleBar caption;
    caption.initFrom(&mainWindow);
    caption.titleBarFlags = Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint;
    // The offset is worked out from the style of the main window, not written as a number, because
    // caption height and frame width vary with the style.
    const int offset =
        mainWindow.style()->pixelMetric(QStyle::PM_TitleBarHeight, &caption, &mainWindow) +
        mainWindow.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &mainWindow);
    // With an offset of 0 the position check would also hold for a dialog placed exactly on the
    // main window's corner.
    ASSERT_GT(offset, 0);
    RunFind([&](FindWindow& dialog, Controls&) {
        EXPECT_EQ(dialog.pos(), mainWindow.pos() + QPoint(offset, offset));
        EXPECT_TRUE(dialog.isModal());
        PressKey(Qt::Key_Escape);
    });
}

TEST_F(GetFindStrTest, MainWindowTakesNoInputWhileTheDialogIsOpen) {
    QPushButton button(QStringLiteral("Start"), &mainWindow);
    button.setGeometry(10, 200, 80, 25);
    button.show();
    int presses = 0;
    QObject::connect(&button, &QPushButton::clicked, [&presses] { ++presses; });
    RunFind([&](FindWindow&, Controls&) {
        ClickOn(&button);
        EXPECT_EQ(presses, 0);
        PressKey(Qt::Key_Escape);
    });
    // The same click counts once the dialog is closed, so the 0 above came from the open dialog
    // and not from a button that cannot be clicked.
    ClickOn(&button);
    EXPECT_EQ(presses, 1);
}

using Units = test::ExpectedUnits;

TEST(FindDialogLayout, ControlsSitAtTheirPlacesInUnitsOfMsSansSerifEight) {
    SearchText findText;
    FixedText<1> direction("D");
    std::int32_t matchCase = 0;
    // The dialog is not shown in this test, so sizes and places must already be set when the
    // constructor returns.
    FindWindow dialog(findText, direction, matchCase, nullptr);
    const QFont font = MakeFont(QStringLiteral("MS Sans Serif"), 8);
    const Units units(font);
    EXPECT_EQ(dialog.font(), font);
    EXPECT_EQ(dialog.size(), QSize(units.X(238), units.Y(65)));
    EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize()) << "the dialog must not be sizeable";
    EXPECT_FALSE(dialog.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(dialog.windowFlags() & Qt::WindowSystemMenuHint);
    const Controls c(dialog);

    EXPECT_EQ(c.entry->geometry(), units.Rect(44, 8, 131, 12));
    EXPECT_EQ(c.entry->maxLength(), 20);
    EXPECT_EQ(c.box->geometry(), units.Rect(108, 28, 67, 28));
    EXPECT_EQ(c.box->title(), QStringLiteral("Direction"));
    EXPECT_EQ(c.findNext->geometry(), units.Rect(182, 7, 51, 14));
    // Cancel starts at 181 and Find Next at 182: the two are one unit out of line, and the test
    // holds them to that.
    EXPECT_EQ(c.cancel->geometry(), units.Rect(181, 25, 51, 14));
    EXPECT_TRUE(c.findNext->isDefault());
    // Without the buddy, Alt+N would not lead from the prompt to the entry.
    EXPECT_EQ(c.prompt->buddy(), c.entry);

    // The controls whose size follows from their text; the table gives just their place, in dialog
    // units.
    struct Natural {
        QWidget* widget;
        int x;
        int y;
        QString text;
        bool box;  // check box or radio button: 3W wider than its text
    };
    const Natural natural[] = {
        {c.prompt, 7, 12, QStringLiteral("Fi&nd what"), false},
        {c.up, 114, 40, QStringLiteral("&Up"), true},
        {c.down, 140, 40, QStringLiteral("&Down"), true},
        {c.matchCase, 7, 47, QStringLiteral("Match &case"), true},
    };
    const QFontMetrics metrics(font);
    for (const Natural& row : natural) {
        QString plain = row.text;
        // The ampersand marks the mnemonic and is not drawn as a character, so it must not add to
        // the width.
        plain.remove(QLatin1Char('&'));
        // Supposing "Up" is 14 pixels wide and units.w is 6, the radio needs 14 + 18 = 32 pixels
        // before RaisedX is applied; the prompt, without a box, gets its bare text width.
        const int width = metrics.horizontalAdvance(plain) + (row.box ? 3 * units.w : 0);
        const int height = metrics.ascent() + metrics.descent() + units.h / 4;
        const QRect expected(units.X(row.x), units.Y(row.y), units.RaisedX(width),
                             units.RaisedY(height));
        EXPECT_EQ(row.widget->geometry(), expected) << row.text.toStdString();
        // QLabel and QAbstractButton have no common base with a text(), so the kind of widget
        // decides which one is asked. The text is compared with its ampersand, which pins the
        // mnemonic too.
        EXPECT_EQ(dynamic_cast<QLabel*>(row.widget) != nullptr
                      ? dynamic_cast<QLabel*>(row.widget)->text()
                      : dynamic_cast<QAbstractButton*>(row.widget)->text(),
                  row.text);
    }
    EXPECT_EQ(c.findNext->text(), QStringLiteral("&Find Next"));
    EXPECT_EQ(c.cancel->text(), QStringLiteral("Cancel"));
}

TEST(FindDialogDirection, RadiosAreTriedFromTheLastToTheFirst) {
    // The cases show the rule: a direction selects the radio whose label begins with it, in the
    // same case. "Do" fits Down, "u" fits nothing, "Downwards" is longer than the label, and an
    // empty or blank direction selects none.
    const struct {
        std::string_view direction;
        int radio;  // 0 Up, 1 Down, -1 none
    } cases[] = {
        {"D", 1},  {"U", 0},  {"Down", 1}, {"Up", 0}, {"Do", 1},
        {"u", -1}, {" ", -1}, {"", -1},    {"X", -1}, {"Downwards", -1},
    };
    for (const auto& test : cases) {
        EXPECT_EQ(FindWindow::RadioShowing(test.direction), test.radio)
            << "\"" << test.direction << "\"";
    }
}

TEST(FindDialogDirection, AnUnknownDirectionSelectsNeitherRadio) {
    SearchText findText;
    FixedText<1> direction("x");
    std::int32_t matchCase = 1;
    FindWindow dialog(findText, direction, matchCase, nullptr);
    const Controls c(dialog);
    // There is no falling back to Down: an unknown direction leaves both radios clear, while the
    // case flag of 1 is still shown.
    EXPECT_FALSE(c.up->isChecked());
    EXPECT_FALSE(c.down->isChecked());
    EXPECT_TRUE(c.matchCase->isChecked());
}

TEST_F(GetFindStrTest, AccentedAndHighBytesShowAndStoreUnchanged) {
    // e acute, the euro sign (0x80) and the trade mark sign (0x99).
    program.FindText.Assign("caf\xE9 \x80\x99");
    const int result = RunFind([](FindWindow&, Controls& c) {
        EXPECT_EQ(c.entry->text(), QString::fromUtf8("caf\u00E9 \u20AC\u2122"));
        // The word is selected on opening, so typing at once would replace it; End drops the
        // selection and puts the cursor behind the last character.
        PressKey(Qt::Key_End);
        TypeText(QString::fromUtf8("\u00FC"));
        PressKey(Qt::Key_Return);
    });
    EXPECT_EQ(result, 1);
    // The typed u umlaut is stored as the single byte 0xFC behind the bytes that were there, which
    // come back as they went in.
    EXPECT_EQ(program.FindText.View(), Padded("caf\xE9 \x80\x99\xFC"));
}

}  // namespace
}  // namespace quorvane::ui
