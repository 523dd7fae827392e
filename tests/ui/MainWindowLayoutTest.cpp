// SPDX-License-Identifier: MIT

// The main window's layout, measured against sizes computed here from the fonts the
// window uses: the dialog-unit rule, the natural sizes of the tool bar controls, the
// columns of the list, and what resizing and sideways scrolling do to them.
#include <QCheckBox>
#include <QFontInfo>
#include <QFontMetrics>
#include <QFrame>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStatusBar>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "model/ErrorCodes.h"
#include "support/ui/ExpectedUnits.h"
#include "support/ui/UiTestSupport.h"

namespace quorvane::test {
namespace {

using Units = ExpectedUnits;

// Ascent plus descent leaves out the leading between lines; the tool bar sizes below add their own
// margins to it in parts of u.h.
int Height(const QFont& font) {
    const QFontMetrics metrics(font);
    return metrics.ascent() + metrics.descent();
}

// Takes the label without its mnemonic mark: the button's text is "&Start", but the & takes no
// room when drawn, so "Start" is what gets measured.
int TextWidth(const QFont& font, const char* text) {
    return QFontMetrics(font).horizontalAdvance(QString::fromLatin1(text));
}

// Opens a new window with an empty list for each test, so a test may resize it, scroll it or fill
// its queue without touching the next one.
class MainWindowLayout : public ::testing::Test {
  protected:
    void SetUp() override {
        // Done before the window is built, so that its fonts and sizes are settled under the
        // program's look.
        ui::ApplyProgramLook();
        window_ = std::make_unique<ui::MainWindow>(state_, program_);
        window_->Open();
    }
    // Closes the window while state_ and program_ still exist; the object itself goes later, with
    // the fixture's members.
    void TearDown() override { window_->CloseWindow(); }

    // Stands before window_, which is built on it and on program_. Members are destroyed in
    // reverse order, so the window goes before the data it was given.
    MainState state_;
    ProgramWide program_;
    std::unique_ptr<ui::MainWindow> window_;
};

TEST_F(MainWindowLayout, FontsAreTheNamedOnesOrTheirMetricTwins) {
    // Arial's stand-in is metric-compatible; the dialog font's is the closest sans serif.
    const QString windowFamily = QFontInfo(window_->WindowFont()).family();
    // QFontInfo reports the font the system matched, not the one asked for, so a machine without
    // Arial passes with either of the two substitutes.
    EXPECT_TRUE(windowFamily == "Arial" || windowFamily == "Liberation Sans" ||
                windowFamily == "Arimo")
        << windowFamily.toStdString();
    EXPECT_EQ(QFontInfo(window_->WindowFont()).pointSize(), 9);
    EXPECT_EQ(QFontInfo(window_->ControlFont()).pointSize(), 8);
    EXPECT_EQ(window_->List().font(), window_->WindowFont());
    EXPECT_EQ(window_->Control(ui::control::StartButton)->font(), window_->ControlFont());
}

TEST_F(MainWindowLayout, ClientAreaIsTheGivenSizeAndTheWindowIsCentred) {
    const Units u(window_->WindowFont());
    EXPECT_EQ(window_->centralWidget()->size(), QSize(u.X(275), u.Y(180)));
    // The menu bar lies above the client area and the status bar below it.
    EXPECT_EQ(window_->centralWidget()->y(), window_->menuBar()->geometry().bottom() + 1);
    // QRect::bottom() is y + height - 1, the last pixel row inside the rectangle, which is why the
    // menu bar check above adds 1.
    EXPECT_GE(window_->statusBar()->y(), window_->centralWidget()->geometry().bottom());

    const QRect screen = window_->screen()->geometry();
    const QRect frame = window_->frameGeometry();
    // A frame larger than the screen is put at 0 rather than at a negative place. On a screen 1024
    // wide, a frame of 400 goes to (1024 - 400) / 2 = 312, while one of 1200 would give -88 and
    // goes to 0.
    EXPECT_EQ(frame.x(), std::max(0, (screen.width() - frame.width()) / 2));
    EXPECT_EQ(frame.y(), std::max(0, (screen.height() - frame.height()) / 2));
}

TEST_F(MainWindowLayout, ToolbarControlsSitAtTheirPlacesInTheirNaturalSizes) {
    const Units u(window_->WindowFont());
    // Two fonts are at work: places and margins come from units of the window font, while the
    // labels are measured in the controls' own font.
    const QFont own = window_->ControlFont();
    const int screenWidth = window_->screen()->geometry().width();

    // The strip is as wide as the screen, not the window, so a window made wider does not run past
    // its end.
    EXPECT_EQ(window_->Toolbar()->geometry(), QRect(0, 0, screenWidth, u.Y(17)));

    // The members mix units: x and y are dialog units, converted in the loop, while width and
    // height are already pixels.
    struct Expected {
        int control;
        int x, y;
        int width, height;
    };
    // The button is as wide as its text plus 3 u.w, but at least 8 u.w before RaisedX. With u.w =
    // 7, a text of 30 pixels gives max(56, 51) = 56 and one of 40 gives max(56, 61) = 61. The
    // check boxes have no such least width.
    const Expected expected[] = {
        {ui::control::StartButton, 2, 2,
         u.RaisedX(std::max(8 * u.w, 3 * u.w + TextWidth(own, "Start"))),
         u.RaisedY(Height(own) + 3 * u.h / 4)},
        {ui::control::ShowDelaysCheck, 42, 4, u.RaisedX(3 * u.w + TextWidth(own, "Show delays")),
         u.RaisedY(Height(own) + u.h / 4)},
        {ui::control::ShowFailuresCheck, 91, 4,
         u.RaisedX(3 * u.w + TextWidth(own, "Show failures")), u.RaisedY(Height(own) + u.h / 4)},
        {ui::control::ToolbarPanel, 1, 1, screenWidth - u.X(1), u.Y(15)},
    };
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.control);
        QWidget* widget = window_->Control(e.control);
        ASSERT_NE(widget, nullptr);
        // geometry() is relative to the parent, so the places checked next mean something only if
        // the parent is the strip.
        EXPECT_EQ(widget->parentWidget(), window_->Toolbar());
        EXPECT_EQ(widget->geometry(), QRect(u.X(e.x), u.Y(e.y), e.width, e.height));
    }

    auto* panel = qobject_cast<QFrame*>(window_->Control(ui::control::ToolbarPanel));
    EXPECT_EQ(panel->frameShape(), QFrame::WinPanel);
    EXPECT_EQ(panel->frameShadow(), QFrame::Sunken);
    // Drawn behind the other controls of the strip.
    EXPECT_EQ(window_->Toolbar()->children().first(), panel);

    EXPECT_EQ(qobject_cast<QAbstractButton*>(window_->Control(ui::control::StartButton))->text(),
              "&Start");
    EXPECT_FALSE(
        qobject_cast<QPushButton*>(window_->Control(ui::control::StartButton))->isDefault());
    EXPECT_EQ(window_->Control(ui::control::ShowDelaysCheck)->toolTip(),
              "Isolate entries with duration >= 0.25 seconds");
    EXPECT_EQ(window_->Control(ui::control::ShowFailuresCheck)->toolTip(),
              "Isolate entries with \"FAIL\"");
    // Without this attribute Qt shows tool tips only while the window is active.
    EXPECT_TRUE(window_->testAttribute(Qt::WA_AlwaysShowToolTips));
}

TEST_F(MainWindowLayout, ColumnsHaveTheirWidthsAndTheLastReachesTheRightEdge) {
    const Units u(window_->WindowFont());
    ui::EntryList& list = window_->List();
    QHeaderView* header = list.header();
    const int border = ui::EntryList::BorderWidth;

    // The list gets what the strip leaves of the client area, so its height is a difference of two
    // pixel sizes and not a conversion of 163 units.
    EXPECT_EQ(list.geometry(), QRect(0, u.Y(17), u.X(275), u.Y(180) - u.Y(17)));
    EXPECT_EQ(header->sectionPosition(0), 0);
    EXPECT_EQ(header->sectionSize(0), u.X(39) + border);
    EXPECT_EQ(header->sectionPosition(1), u.X(39) + border);
    EXPECT_EQ(header->sectionSize(1), u.X(35) + border);
    // Both columns before this one carry a border, hence two of them. With X(39) = 68, X(35) = 61
    // and a border of 2, the columns start at 0, 70 and 133, and a viewport 481 wide leaves 348
    // for the last.
    EXPECT_EQ(header->sectionPosition(2), u.X(39) + u.X(35) + 2 * border);
    EXPECT_EQ(header->sectionPosition(2) + header->sectionSize(2), list.viewport()->width());

    EXPECT_EQ(header->sectionResizeMode(0), QHeaderView::Interactive);
    EXPECT_EQ(header->sectionResizeMode(1), QHeaderView::Interactive);
    EXPECT_EQ(list.selectionMode(), QAbstractItemView::SingleSelection);
    EXPECT_EQ(list.toolTip(), "Click headings to sort on column");

    const QAbstractItemModel& model = list.Model();
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), "Time");
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), "Duration");
    EXPECT_EQ(model.headerData(2, Qt::Horizontal).toString(), "Event");
    // The role's value can carry vertical flags as well; the mask keeps the horizontal part for
    // the comparison.
    EXPECT_EQ(model.headerData(1, Qt::Horizontal, Qt::TextAlignmentRole).value<Qt::Alignment>() &
                  Qt::AlignHorizontal_Mask,
              Qt::AlignRight);
    EXPECT_EQ(model.rowCount(), 0);
    // A default RowNumber stands for no selection. Selectable rows count from 1, one more than the
    // model's index.
    EXPECT_EQ(window_->SelectedRow(), RowNumber());
}

TEST_F(MainWindowLayout, ResizingKeepsTheToolbarAndStretchesTheList) {
    const Units u(window_->WindowFont());
    const QRect start = window_->Control(ui::control::StartButton)->geometry();
    const QRect failures = window_->Control(ui::control::ShowFailuresCheck)->geometry();
    // One larger size and two small ones. The window may refuse to become as small as asked, so
    // the expected values below come from the client area it really got.
    for (const QSize size : {QSize(900, 600), window_->minimumSizeHint(), QSize(200, 150)}) {
        SCOPED_TRACE(size.width());
        window_->resize(size);
        // Lets the pending resize and layout events run before anything is measured.
        QCoreApplication::processEvents();
        const QWidget* client = window_->centralWidget();
        EXPECT_EQ(window_->Control(ui::control::StartButton)->geometry(), start);
        EXPECT_EQ(window_->Control(ui::control::ShowFailuresCheck)->geometry(), failures);
        EXPECT_EQ(window_->Toolbar()->height(), u.Y(17));
        const ui::EntryList& list = window_->List();
        EXPECT_EQ(list.geometry(),
                  QRect(0, u.Y(17), client->width(), std::max(0, client->height() - u.Y(17))));
        QHeaderView* header = list.header();
        // The last column fills the viewport until that would make it narrower than the header's
        // minimum; from there it runs past the right edge. If it starts at 133 with a minimum of
        // 30, a viewport of 100 gives an end at 163, not 100.
        EXPECT_EQ(header->sectionPosition(2) + header->sectionSize(2),
                  std::max(list.viewport()->width(),
                           header->sectionPosition(2) + header->minimumSectionSize()));
    }
}

TEST_F(MainWindowLayout, SidewaysScrollingHidesWholeColumns) {
    ui::EntryList& list = window_->List();
    QHeaderView* header = list.header();
    QScrollBar* bar = list.horizontalScrollBar();
    EXPECT_EQ(bar->minimum(), 0);
    // The bar counts hidden columns, not pixels. With three columns the range ends at 2, so the
    // last one stays in view.
    EXPECT_EQ(bar->maximum(), 2);
    EXPECT_TRUE(bar->isVisible());
    // Goes to the far end first and then back, so the columns must also reappear, with their
    // places restored.
    for (const int position : {2, 1, 0}) {
        SCOPED_TRACE(position);
        bar->setValue(position);
        QCoreApplication::processEvents();
        EXPECT_EQ(list.HiddenColumns(), position);
        EXPECT_EQ(header->isSectionHidden(0), position >= 1);
        EXPECT_EQ(header->isSectionHidden(1), position >= 2);
        // The first shown column starts at the left edge, the last reaches the right one.
        EXPECT_EQ(header->sectionViewportPosition(header->logicalIndexAt(0)), 0);
        EXPECT_EQ(header->sectionViewportPosition(2) + header->sectionSize(2),
                  list.viewport()->width());
        // The range must not shrink as columns are hidden, or the bar could not keep its position.
        EXPECT_EQ(bar->maximum(), 2);
    }
}

// At the end of a long list the rows under the headings are whole: the first shown row
// starts right below the heading strip and the last row shows whole, whatever the height.
TEST_F(MainWindowLayout, TheEndOfALongListShowsWholeRows) {
    for (int i = 0; i < 300; ++i) {
        // Times are in hundredths of a second, so the entries lie one second apart. They start at
        // 1 s because a time of 0 is shown as blank.
        state_.ViewQueue.Buffer.Time = 100 * (i + 1);
        state_.ViewQueue.Buffer.Event.Assign("entry");
        ASSERT_EQ(state_.ViewQueue.Append(), error::None);
    }
    // The queue was filled directly, so the window has to be told before its list shows the rows.
    window_->ViewQueueChanged();
    QCoreApplication::processEvents();
    ui::EntryList& list = window_->List();
    QScrollBar* bar = list.verticalScrollBar();
    const int last = list.Model().rowCount() - 1;
    const QSize start = window_->size();
    const int rowHeight = list.rowHeight(0);
    // The height is used as a divisor below, and with a height of 1 no viewport could cut a row.
    ASSERT_GT(rowHeight, 1);
    int cutHeights = 0;  // heights that do not hold a whole number of rows
    bar->setValue(bar->maximum());
    // Growing the window a pixel at a time through one row height tries the different remainders.
    // With rows of 17, a viewport of 170 holds ten whole rows, and 171 to 186 leave 1 to 16 pixels
    // over.
    for (int extra = 0; extra < rowHeight; ++extra) {
        SCOPED_TRACE(extra);
        window_->resize(start + QSize(0, extra));
        QCoreApplication::processEvents();
        const int height = list.viewport()->height();
        cutHeights += height % rowHeight != 0 ? 1 : 0;
        // The window was resized while the list was at its end; then the ways to the end.
        const std::function<void()> ways[] = {
            [] {},
            [&] { bar->setValue(bar->maximum()); },
            [&] { window_->SelectRow(RowNumber(last + 1)); },
            [&] { bar->triggerAction(QAbstractSlider::SliderToMaximum); },
        };
        for (std::size_t way = 0; way < std::size(ways); ++way) {
            SCOPED_TRACE(way);
            // Way 0 checks where the resize alone left the list. It relies on the bar having been
            // at its end before: the setValue ahead of the loop sees to that the first time, and
            // the last way of the previous round after that. The other ways start from the top, so
            // that they really have to move.
            if (way != 0) {
                bar->setValue(0);
            }
            ways[way]();
            QCoreApplication::processEvents();
            EXPECT_EQ(bar->value(), bar->maximum());
            // The row at the viewport's top pixel must start exactly there. With rows of 17 and a
            // height of 175, the last ten rows fill 170 pixels and the 5 left over lie below the
            // last row.
            const int top = list.rowAt(0);
            EXPECT_EQ(list.rowViewportPosition(top), 0) << "height " << height;
            EXPECT_LE(list.rowViewportPosition(last) + rowHeight, height);
            EXPECT_GE(list.rowViewportPosition(last), 0);
        }
    }
    // Makes sure the loop met heights that cut a row; otherwise the checks above would prove
    // nothing about them.
    EXPECT_GT(cutHeights, 0);
}

TEST_F(MainWindowLayout, MenusHoldTheirItemsWithTextsAndKeys) {
    // The key stands twice: after the tab in the text, where Qt draws it in the shortcut column,
    // and as the action's real shortcut. Both are compared, since they can drift apart.
    struct Item {
        int control;
        const char* text;
        QKeySequence key;
        const char* help;
    };
    const Item items[] = {
        {ui::control::OpenItem, "&Open", {}, "Choose alternative log file"},
        {ui::control::OpenPreviousItem,
         "Open &Previous Boot",
         {},
         "Read the boot before from the same disk image"},
        {ui::control::SaveAsItem, "Save &As...", {}, "Write list to a text file"},
        {ui::control::ExitItem, "E&xit\tCtrl+X", QKeySequence(Qt::CTRL | Qt::Key_X),
         "Exit the progam"},
        {ui::control::FindItem, "&Find\tCtrl+F", QKeySequence(Qt::CTRL | Qt::Key_F), "Find text"},
        {ui::control::FindNextItem, "Find &Next\tF3", QKeySequence(Qt::Key_F3), "Repeat find text"},
        {ui::control::AboutItem, "&About", {}, "Show progam version and information"},
    };
    for (const Item& item : items) {
        SCOPED_TRACE(item.text);
        QAction* action = window_->Item(item.control);
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->text(), QString::fromLatin1(item.text));
        // An item without a key has an empty sequence, which equals the one made by {} in the
        // table.
        EXPECT_EQ(action->shortcut(), item.key);
        EXPECT_EQ(action->property("helpText").toString(), QString::fromLatin1(item.help));
        EXPECT_TRUE(action->isEnabled());
    }
    EXPECT_EQ(window_->Menu(ui::control::FileMenu)->title(), "&File");
    EXPECT_EQ(window_->Menu(ui::control::SearchMenu)->title(), "Se&arch");
    EXPECT_EQ(window_->Menu(ui::control::HelpMenu)->title(), "&Help");
    const QList<QAction*> file = window_->Menu(ui::control::FileMenu)->actions();
    // Four items and the separator, which is an action too. The size is asserted first because the
    // lines below index the list.
    ASSERT_EQ(file.size(), 5);
    EXPECT_EQ(file[0], window_->Item(ui::control::OpenItem));
    EXPECT_EQ(file[1], window_->Item(ui::control::OpenPreviousItem));
    EXPECT_EQ(file[2], window_->Item(ui::control::SaveAsItem));
    EXPECT_TRUE(file[3]->isSeparator());
    EXPECT_EQ(file[4], window_->Item(ui::control::ExitItem));
}

TEST_F(MainWindowLayout, MenuHelpTextShowsOnlyWhileTheItemIsHighlighted) {
    window_->SetStatusText("Reading log file 37%");
    // Opened from the menu bar, which reports the highlighted items too.
    QMenu* file = window_->Menu(ui::control::FileMenu);
    window_->menuBar()->setActiveAction(file->menuAction());
    // The popup opens through the event loop, so its items are highlighted only after it is
    // visible.
    ASSERT_TRUE(QTest::qWaitFor([&] { return file->isVisible(); }));

    file->setActiveAction(window_->Item(ui::control::SaveAsItem));
    EXPECT_EQ(window_->StatusZoneText(), "Write list to a text file");
    // The status text may change meanwhile; the help text stays until the menu closes.
    window_->SetStatusText("Reading log file 38%");
    EXPECT_EQ(window_->StatusZoneText(), "Write list to a text file");
    file->setActiveAction(window_->Item(ui::control::ExitItem));
    EXPECT_EQ(window_->StatusZoneText(), "Exit the progam");

    file->hide();
    // Shows 38%, not the 37% from before the menu opened: a status set under a help text is kept
    // and comes up when the menu closes.
    EXPECT_EQ(window_->StatusZoneText(), "Reading log file 38%");
}

TEST_F(MainWindowLayout, CellsShowTheListFormsAndNeverBreakARow) {
    LogEntry entry;
    // Hundredths of a second since midnight: 72679.03 s is 20 h (72000 s), 11 min (660 s) and 19
    // s, shown as 20:11:19 without the fraction.
    entry.Time = 7267903;
    // 28.4444 s, shown with three decimals as 28.444.
    entry.Duration = Duration::FromTenThousandths(284444);
    constexpr char event[] = " Tab\there\r\nnext \x80 \x93quoted\x94";
    // The size is given without the closing zero byte, which would otherwise become part of the
    // event.
    entry.Event.Assign(std::string_view(event, sizeof event - 1));
    state_.ViewQueue.Buffer = entry;
    ASSERT_EQ(state_.ViewQueue.Append(), error::None);
    // A zero time and a zero duration show as blanks of the same width, so the columns still line
    // up.
    entry.Time = 0;
    entry.Duration = Duration();
    entry.Event.Assign("<b>not bold</b>");
    state_.ViewQueue.Buffer = entry;
    ASSERT_EQ(state_.ViewQueue.Append(), error::None);
    window_->ViewQueueChanged();

    const std::vector<std::string> rows = ShownRows(*window_);
    ASSERT_EQ(rows.size(), 2u);
    // Tab, CR and LF each become one U+FFFD, so an event stays on one row. The bytes 80, 93 and 94
    // are read as Windows-1252, giving the euro sign and the curly quotes, and the leading space
    // is kept.
    EXPECT_EQ(rows[0],
              "20:11:19 |  28.444 |  Tab\uFFFDhere\uFFFD\uFFFDnext \u20AC \u201Cquoted\u201D");
    // The tags come out as plain characters, not as formatting.
    EXPECT_EQ(rows[1], "         |         | <b>not bold</b>");
}

}  // namespace
}  // namespace quorvane::test
