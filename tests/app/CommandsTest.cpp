// SPDX-License-Identifier: MIT

// The roads of the main window's commands on the fake window: Start with and without a
// log, a log from yesterday, Open, the check boxes, heading presses, Save As, Find, About,
// the close requests and Exit, each taken through the report handling as Main takes it.
#include "app/Commands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "app/MainProcedure.h"
#include "bootlog/ListDirectory.h"
#include "model/FixedText.h"
#include "model/RecordList.h"
#include "model/Version.h"
#include "support/CoreFixture.h"
#include "support/ExpectedTexts.h"
#include "support/FileTypes.h"
#include "support/ShownRows.h"
#include "support/SmallLog.h"
#include "support/TempDir.h"

namespace quorvane::test {
namespace {

// The core in a fresh working folder, as Main leaves it once the window is open: the
// default log name, the product name as the caption, Save As off. Each read goes through
// one progress point.
class Commands : public CoreFixture {
  protected:
    Commands() {
        window.Caption = "Quorvane";
        window.EnableControl(control::SaveAsItem, false);
        program.LogFileName.Assign("bootlog.txt");
        OneProgressPointPerRead();
    }

    // Writes the log in the working folder; the fake clock's today is its date.
    void WriteLog(const char* name, const char* bytes) {
        folder.Dir().Write(name, bytes);
        RecordList<DirEntry> listed;
        ASSERT_EQ(ListDirectory(listed, name, attrib::ReadOnly | attrib::Hidden | attrib::System),
                  error::None);
        ASSERT_EQ(listed.Count(), 1u);
        clock.Day = listed.At(RowNumber(1)).Date;
    }

    // One report, as the window gives it with the current key code; false when it ends
    // the run.
    bool Handle(Report::Kind kind, int control = 0) {
        return app::HandleReport(ctx, {kind, control, program.KeyCode});
    }
    bool Choose(int control) { return Handle(Report::Kind::Command, control); }
    // The reports the commands posted, handled in turn as Main's loop takes them.
    bool HandlePosted() {
        bool running = true;
        while (running && !window.Reports.empty()) {
            const Report report = window.Reports.front();
            window.Reports.pop_front();
            running = app::HandleReport(ctx, report);
        }
        return running;
    }
    // A plain left press on a heading (0-based column), after the list has noted it.
    void PressHeading(int column) {
        program.KeyCode = keycode::LeftButton;
        window.LastListPress = {ListPlace::Zone::Inside, column + 1, 0};
        EXPECT_TRUE(Handle(Report::Kind::ListPress, control::EntryList));
    }

    std::vector<std::string> ShownRows() const { return test::ShownRows(state.ViewQueue); }
    std::vector<std::string> SmallLogRowsIn(std::initializer_list<int> order) const {
        std::vector<std::string> rows;
        for (const int index : order) {
            rows.push_back(SmallLogRows[static_cast<std::size_t>(index)]);
        }
        return rows;
    }

    InTempFolder folder;
};

TEST_F(Commands, StartReadsTheLogAndShowsIt) {
    WriteLog("bootlog.txt", SmallLog);
    EXPECT_TRUE(Choose(control::StartButton));
    EXPECT_EQ(ShownRows(), SmallLogRows);
    EXPECT_EQ(window.Caption.rfind("Quorvane (bootlog.txt ", 0), 0u) << window.Caption;
    EXPECT_TRUE(window.IsControlEnabled(control::SaveAsItem));
    EXPECT_EQ(window.StatusText, "");
    EXPECT_EQ(window.SelectedRow(), RowNumber(1));
    EXPECT_TRUE(window.Notices.empty());
}

TEST_F(Commands, StartShowsALogWhoseLinesEndInLineFeedsAloneAsItsCrLfForm) {
    std::string lineFeeds(SmallLog);
    for (std::size_t at = lineFeeds.find("\r\n"); at != std::string::npos;
         at = lineFeeds.find("\r\n", at)) {
        lineFeeds.erase(at, 1);
    }
    WriteLog("bootlog.txt", lineFeeds.c_str());
    EXPECT_TRUE(Choose(control::StartButton));
    EXPECT_EQ(ShownRows(), SmallLogRows);
    EXPECT_TRUE(window.Notices.empty());
}

TEST_F(Commands, StartWithoutALogSaysItIsNotFoundAndChangesNothing) {
    EXPECT_TRUE(Choose(control::StartButton));
    ASSERT_EQ(window.Notices.size(), 1u);
    EXPECT_EQ(window.Notices[0].Caption, "bootlog.txt not found");
    EXPECT_EQ(window.Notices[0].Text, NotFoundText);
    EXPECT_EQ(window.Caption, "Quorvane");
    EXPECT_EQ(state.ViewQueue.Count(), 0u);
    EXPECT_FALSE(window.IsControlEnabled(control::SaveAsItem));
    EXPECT_EQ(window.StatusText, "");
}

TEST_F(Commands, AnEmptyLogCountsAsNotFound) {
    WriteLog("bootlog.txt", "");
    EXPECT_TRUE(Choose(control::StartButton));
    ASSERT_EQ(window.Notices.size(), 1u);
    EXPECT_EQ(window.Notices[0].Caption, "bootlog.txt not found");
    EXPECT_EQ(window.Notices[0].Text, NotFoundText);
}

TEST_F(Commands, ALogFromYesterdayIsReportedAndThenRead) {
    WriteLog("bootlog.txt", SmallLog);
    clock.Day = DayNumber(clock.Day.Value() + 1);
    EXPECT_TRUE(Choose(control::StartButton));
    ASSERT_EQ(window.Notices.size(), 1u);
    EXPECT_EQ(window.Notices[0].Caption, "File is not current");
    const std::string& text = window.Notices[0].Text;
    EXPECT_EQ(text.rfind("bootlog.txt is dated ", 0), 0u) << text;
    const std::string end = "display the Startup Menu.)";
    EXPECT_EQ(text.substr(text.size() - std::min(text.size(), end.size())), end);
    EXPECT_EQ(ShownRows(), SmallLogRows);
}

TEST_F(Commands, OpenThenCancelReadsNothing) {
    WriteLog("bootlog.txt", SmallLog);
    EXPECT_TRUE(Choose(control::OpenItem));
    ASSERT_EQ(window.OpenRequests.size(), 1u);
    const FileDialogRequest& request = window.OpenRequests[0];
    EXPECT_EQ(request.Title, "Choose alternative BOOTLOG.TXT");
    ASSERT_NO_FATAL_FAILURE(ExpectTextThenAllFiles(request.Types));
    // The dialog starts with the current name, without its padding.
    EXPECT_EQ(request.InitialName, "bootlog.txt");
    EXPECT_TRUE(request.MustExist);
    EXPECT_TRUE(window.Reports.empty());
    EXPECT_TRUE(window.Notices.empty());
    EXPECT_EQ(state.ViewQueue.Count(), 0u);
    EXPECT_EQ(program.LogFileName.Trimmed(), "bootlog.txt");
    EXPECT_EQ(window.Caption, "Quorvane");
}

TEST_F(Commands, OpenThenAFileStartsAtOnce) {
    WriteLog("Other.TXT", SmallLog);
    const std::string path = folder.Dir().File("Other.TXT");
    window.OpenAnswers = {path};
    EXPECT_TRUE(Choose(control::OpenItem));
    // Start is posted, not carried out within Open.
    EXPECT_EQ(state.ViewQueue.Count(), 0u);
    ASSERT_EQ(window.Reports.size(), 1u);
    EXPECT_EQ(window.Reports[0].kind, Report::Kind::Command);
    EXPECT_EQ(window.Reports[0].control, control::StartButton);
    EXPECT_TRUE(HandlePosted());
    EXPECT_EQ(ShownRows(), SmallLogRows);
    EXPECT_EQ(program.LogFileName.Trimmed(), path);
    EXPECT_NE(window.Caption.find("other.txt"), std::string::npos) << window.Caption;
}

TEST_F(Commands, StartAfterTheLogWasDeletedKeepsTheEntries) {
    WriteLog("bootlog.txt", SmallLog);
    EXPECT_TRUE(Choose(control::StartButton));
    EXPECT_EQ(ShownRows(), SmallLogRows);
    const std::string caption = window.Caption;
    std::filesystem::remove(folder.Dir().File("bootlog.txt"));
    EXPECT_TRUE(Choose(control::StartButton));
    ASSERT_EQ(window.Notices.size(), 1u);
    EXPECT_EQ(window.Notices[0].Caption, "bootlog.txt not found");
    EXPECT_EQ(window.Notices[0].Text, NotFoundText);
    EXPECT_EQ(ShownRows(), SmallLogRows);
    EXPECT_TRUE(window.IsControlEnabled(control::SaveAsItem));
    EXPECT_EQ(window.Caption, caption);
    EXPECT_EQ(window.StatusText, "");
}

// A Ctrl-Z first ends the file at once: one byte, so not missing, but no entry.
TEST_F(Commands, StartOnALogWithoutEntriesLeavesSaveAsAsItWas) {
    const char* noEntries = "\x1a[00000100] A\r\n";
    WriteLog("bootlog.txt", noEntries);
    EXPECT_TRUE(Choose(control::StartButton));
    ASSERT_EQ(window.Notices.size(), 1u);
    EXPECT_EQ(window.Notices[0].Caption, "Invalid file?");
    EXPECT_EQ(state.ViewQueue.Count(), 0u);
    EXPECT_FALSE(window.IsControlEnabled(control::SaveAsItem));

    WriteLog("bootlog.txt", SmallLog);
    EXPECT_TRUE(Choose(control::StartButton));
    EXPECT_EQ(ShownRows(), SmallLogRows);
    EXPECT_TRUE(window.IsControlEnabled(control::SaveAsItem));

    WriteLog("bootlog.txt", noEntries);
    EXPECT_TRUE(Choose(control::StartButton));
    ASSERT_EQ(window.Notices.size(), 2u);
    EXPECT_EQ(window.Notices[1].Caption, "Invalid file?");
    EXPECT_EQ(state.ViewQueue.Count(), 0u);
    EXPECT_TRUE(window.IsControlEnabled(control::SaveAsItem));
}

// The window has switched a box's variable before it reports the box.
TEST_F(Commands, CheckBoxesRebuildTheListAndUndoASort) {
    WriteLog("bootlog.txt", SmallLog);
    EXPECT_TRUE(Choose(control::StartButton));
    state.ShowFailures = 1;
    EXPECT_TRUE(Choose(control::ShowFailuresCheck));
    EXPECT_EQ(ShownRows(), SmallLogRowsIn({1}));
    // Both boxes: an entry passing either test, once each, in log order.
    state.ShowDelays = 1;
    EXPECT_TRUE(Choose(control::ShowDelaysCheck));
    EXPECT_EQ(ShownRows(), SmallLogRowsIn({0, 1, 2}));
    state.ShowFailures = 0;
    EXPECT_TRUE(Choose(control::ShowFailuresCheck));
    EXPECT_EQ(ShownRows(), SmallLogRowsIn({0, 2}));
    PressHeading(0);  // Time ascending keeps this order; a second press reverses it
    PressHeading(0);
    EXPECT_EQ(ShownRows(), SmallLogRowsIn({2, 0}));
    state.ShowDelays = 0;
    EXPECT_TRUE(Choose(control::ShowDelaysCheck));
    EXPECT_EQ(ShownRows(), SmallLogRows);
}

TEST_F(Commands, HeadingPressesSortAndAlternate) {
    WriteLog("bootlog.txt", SmallLog);
    EXPECT_TRUE(Choose(control::StartButton));
    // Duration ascending: the two zero durations first, by time; then 1.0 and 2.0.
    PressHeading(1);
    EXPECT_EQ(ShownRows(), SmallLogRowsIn({1, 3, 0, 2}));
    EXPECT_FALSE(window.ListToolTip);
    EXPECT_EQ(window.SelectedRow(), RowNumber(1));
    // Descending: every key reversed, equal durations by descending time.
    PressHeading(1);
    EXPECT_EQ(ShownRows(), SmallLogRowsIn({2, 0, 3, 1}));
    // Event ascending: by byte value, the spaces of timed lines before "C".
    PressHeading(2);
    EXPECT_EQ(ShownRows(), SmallLogRowsIn({0, 3, 1, 2}));
}

// Only a plain left press inside a heading sorts: not one with Shift or Ctrl held, nor
// one on a column border, outside every column, or on an entry.
TEST_F(Commands, PressesThatAreNotPlainLeftHeadingPressesDoNotSort) {
    WriteLog("bootlog.txt", SmallLog);
    EXPECT_TRUE(Choose(control::StartButton));
    struct Press {
        int keyCode;
        ListPlace place;
    };
    const Press presses[] = {
        {keycode::LeftButton + keycode::Shift, {ListPlace::Zone::Inside, 2, 0}},
        {keycode::LeftButton + keycode::Ctrl, {ListPlace::Zone::Inside, 2, 0}},
        {keycode::LeftButton, {ListPlace::Zone::Border, 1, 0}},
        {keycode::LeftButton, {ListPlace::Zone::Outside, 0, 0}},
        {keycode::LeftButton, {ListPlace::Zone::Outside, 0, -1}},
        {keycode::LeftButton, {ListPlace::Zone::Inside, 2, 3}},
    };
    for (const Press& press : presses) {
        SCOPED_TRACE(press.keyCode);
        SCOPED_TRACE(press.place.column);
        program.KeyCode = press.keyCode;
        window.LastListPress = press.place;
        EXPECT_TRUE(Handle(Report::Kind::ListPress, control::EntryList));
        EXPECT_EQ(ShownRows(), SmallLogRows);
        EXPECT_TRUE(window.ListToolTip);
        EXPECT_EQ(state.LastSortColumn, 0);
    }
    // The press on an entry noted its column; the next heading press sorts as usual.
    EXPECT_EQ(state.ClickedColumn, 2);
    PressHeading(1);
    EXPECT_EQ(ShownRows(), SmallLogRowsIn({1, 3, 0, 2}));
}

TEST_F(Commands, SaveAsAsksForANameAndWritesTheShownList) {
    WriteLog("bootlog.txt", SmallLog);
    const std::string path = folder.Dir().File("export");
    EXPECT_TRUE(Choose(control::StartButton));
    PressHeading(1);
    window.SaveAnswers = {path};
    EXPECT_TRUE(Choose(control::SaveAsItem));
    ASSERT_EQ(window.SaveRequests.size(), 1u);
    EXPECT_EQ(window.SaveRequests[0].Title, "Write to ASCII file...");
    EXPECT_TRUE(window.SaveRequests[0].ConfirmReplace);
    // No extension added; the entries in the order shown, export forms.
    EXPECT_EQ(TempDir::Read(path),
              " 0:00:15    0.00  LoadFailed  = B\r\n"
              " 0:00:17    0.00  D\r\n"
              " 0:00:14    1.00  A\r\n"
              " 0:00:15    2.00 C (time estimated)\r\n");
    EXPECT_EQ(program.SaveFileName.Trimmed(), path);
}

TEST_F(Commands, FindSearchesOnlyWhenTheDialogEndsWithFindNext) {
    WriteLog("bootlog.txt", SmallLog);
    EXPECT_TRUE(Choose(control::StartButton));
    window.SelectRow(RowNumber());
    program.FindText.Assign("d");  // in "LoadFailed", "estimated" and "D"
    window.FindAnswers = {false, true};
    // Cancel: no search.
    EXPECT_TRUE(Choose(control::FindItem));
    EXPECT_EQ(window.FindDialogs, 1);
    EXPECT_EQ(window.SelectedRow(), RowNumber());
    EXPECT_EQ(window.Beeps, 0);
    // Find Next: the first match downwards, case ignored.
    EXPECT_TRUE(Choose(control::FindItem));
    EXPECT_EQ(window.FindDialogs, 2);
    EXPECT_EQ(window.SelectedRow(), RowNumber(2));
    // Find Next in the menu searches on from there without the dialog.
    EXPECT_TRUE(Choose(control::FindNextItem));
    EXPECT_EQ(window.FindDialogs, 2);
    EXPECT_EQ(window.SelectedRow(), RowNumber(3));
}

TEST_F(Commands, AboutShowsTheAboutWindowAndGoesOn) {
    EXPECT_TRUE(Choose(control::AboutItem));
    EXPECT_EQ(window.AboutWindows, 1);
    EXPECT_TRUE(window.Notices.empty());
}

TEST_F(Commands, EscDoesNotCloseButTheCloseBoxThenDoes) {
    program.KeyCode = keycode::Escape;
    EXPECT_TRUE(Handle(Report::Kind::Close));
    // Reset, so that a later close box does not count as Esc.
    EXPECT_EQ(program.KeyCode, 0);
    EXPECT_FALSE(Handle(Report::Kind::Close));
}

TEST_F(Commands, ExitEndsTheRunAndOtherReportsDoNot) {
    EXPECT_TRUE(Handle(Report::Kind::Opening));
    EXPECT_TRUE(Choose(control::FileMenu));
    EXPECT_FALSE(Choose(control::ExitItem));
}

// The reader lets a close request through at a progress point; the run ends once the
// read has stopped there and the list has been rebuilt from the lines read so far.
TEST_F(Commands, ACloseRequestDuringAReadEndsTheRunOnceTheReadIsOver) {
    WriteLog("bootlog.txt", SmallLog);
    state.ProgressMark = TimeValue(0);
    clock.Step = 100;  // every reading of the clock is a progress point
    window.NestedScript = {FakeWindow::NestedEvent::None, FakeWindow::NestedEvent::CloseBox};
    EXPECT_FALSE(Choose(control::StartButton));
    EXPECT_EQ(window.ClosesAllowed, 1);
    EXPECT_GT(state.ViewQueue.Count(), 0u);
    EXPECT_LT(state.ViewQueue.Count(), SmallLogRows.size());
    EXPECT_EQ(state.ViewQueue.Count(), state.LogQueue.Count());
    // Any later report ends the run too.
    EXPECT_FALSE(Handle(Report::Kind::Opening));
}

// Run carries out the window's reports until one ends the run (the fake gives a close
// once it has none), then shuts down in order: the search's row and the directory list
// before the window closes, the shown list emptied and shown before the log's list is
// emptied.
TEST_F(Commands, RunShutsDownInOrderOnceTheRunEnds) {
    WriteLog("bootlog.txt", SmallLog);
    ASSERT_TRUE(Choose(control::StartButton));
    state.SearchRow = RowNumber(3);
    ASSERT_EQ(ListDirectory(state.DirQueue, "bootlog.txt", attrib::ReadOnly), error::None);
    ASSERT_EQ(state.DirQueue.Count(), 1u);
    std::vector<std::string> seen;
    window.DuringClose = [&] {
        seen.push_back("close: search " + std::to_string(state.SearchRow.Value()) + ", dir " +
                       std::to_string(state.DirQueue.Count()) + ", shown " +
                       std::to_string(state.ViewQueue.Count()) + ", log " +
                       std::to_string(state.LogQueue.Count()));
    };
    window.DuringViewChange = [&] {
        seen.push_back("shown " + std::to_string(state.ViewQueue.Count()) + ", log " +
                       std::to_string(state.LogQueue.Count()));
    };
    app::Run(ctx);
    const std::string rows = std::to_string(SmallLogRows.size());
    EXPECT_EQ(seen, (std::vector<std::string>{
                        "close: search 0, dir 0, shown " + rows + ", log " + rows,
                        "shown 0, log " + rows,
                    }));
    EXPECT_EQ(window.Closes, 1);
    EXPECT_EQ(state.LogQueue.Count(), 0u);
}

// Exit ends the run with reports still waiting; they are not carried out.
TEST_F(Commands, RunEndsAtExitAndLeavesTheReportsAfterIt) {
    window.Post(control::AboutItem);
    window.Post(control::ExitItem);
    window.Post(control::AboutItem);
    app::Run(ctx);
    EXPECT_EQ(window.AboutWindows, 1);
    EXPECT_EQ(window.Reports.size(), 1u);
    EXPECT_EQ(window.Closes, 1);
}

// The procedure of the main window clears the working values before the splash, names
// the default log before the window opens, then opens it with the product's name and
// nothing to save, and carries out its reports (the opening one) until the run ends.
TEST_F(Commands, TheMainProcedureStartsTheRunInOrderThenRunsIt) {
    program.LogFileName.Assign("other.txt");
    program.SaveFileName.Assign("saved.txt");
    state.SearchRow = RowNumber(2);
    window.Caption.clear();
    window.EnableControl(control::SaveAsItem, true);
    const auto names = [&] {
        return "log '" + std::string(program.LogFileName.Trimmed()) + "', saved '" +
               std::string(program.SaveFileName.Trimmed()) + "', search " +
               std::to_string(state.SearchRow.Value()) + ", opens " + std::to_string(window.Opens);
    };
    std::vector<std::string> seen;
    app::MainSteps steps;
    steps.Clock = &clock;
    steps.ShowSplash = [&] { seen.push_back("splash: " + names()); };
    steps.Opened = [&] {
        seen.push_back("opened: " + names() + ", caption '" + window.Caption + "', save as " +
                       (window.IsControlEnabled(control::SaveAsItem) ? "on" : "off") +
                       ", previous boot " +
                       (window.IsControlEnabled(control::OpenPreviousItem) ? "on" : "off") +
                       ", reports " + std::to_string(window.Reports.size()));
    };
    app::RunMainProcedure(state, program, window, steps);
    EXPECT_EQ(seen,
              (std::vector<std::string>{
                  "splash: log '', saved '', search 0, opens 0",
                  "opened: log 'bootlog.txt', saved '', search 0, opens 1, caption '" +
                      std::string(ProductName) + "', save as off, previous boot off, reports 1",
              }));
    EXPECT_TRUE(window.Reports.empty());
    EXPECT_EQ(window.Closes, 1);
}

}  // namespace
}  // namespace quorvane::test
