// SPDX-License-Identifier: MIT

// The Win32 window run for real under the system's message loop, driven by its own
// messages and input: the roads of the main window, the Find dialog, the common file
// dialogs, the boxes and the About window, each checked against the core run on the
// same log with the fake window.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "WindowScript.h"
#include "app/Commands.h"
#include "model/ErrorCodes.h"
#include "model/NewLogAdvice.h"
#include "support/Core.h"
#include "views/ApplyFilters.h"
#include "views/FindNext.h"
#include "views/SaveAsText.h"
#include "views/SortByColumn.h"
#include "views/ValueFormats.h"
#include "win32/Boxes.h"
#include "win32/Main.h"
#include "win32/Resources.h"

namespace quorvane::test {
namespace {

namespace fs = std::filesystem;

// The sample log, from the source tree (the whole Linux file system is drive Z:).
fs::path SampleLog() {
    // The macro must be a string literal, since it joins "Z:" at compile time. The loop then turns
    // its slashes round: "/src/a.txt" becomes "Z:\src\a.txt".
    std::string path = "Z:" QUORVANE_SAMPLE_LOG;
    for (char& c : path) {
        c = c == '/' ? '\\' : c;
    }
    return path;
}

// A folder of its own for each test, removed afterwards.
class Win32WindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // Process id and test name together keep runs going on at the same time out of each
        // other's folders.
        folder_ = fs::temp_directory_path() /
                  ("quorvane-win32-" + std::to_string(GetCurrentProcessId()) + "-" + info->name());
        fs::create_directories(folder_);
        log_ = folder_ / "bootlog.txt";
        // The test works on a copy, so nothing it does to its folder can touch the source tree.
        fs::copy_file(SampleLog(), log_, fs::copy_options::overwrite_existing);
        // The core reads the same path as the window will, so whatever either derives from the
        // name can be compared too.
        expected_.program.LogFileName.Assign(log_.string());
        app::Start(expected_.ctx);
        // An empty expected list would equal the window's list before anything was read, and the
        // waits on ShowsExpected would end at once.
        ASSERT_GT(expected_.state.ViewQueue.Count(), 10u);
    }
    void TearDown() override {
        // With an error_code remove_all reports a failure instead of throwing, so a file that
        // cannot be deleted does not fail the test.
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }

    // Runs Main without the splash, with the script started once the window is open and
    // the log named; the script must have run to its end when Main returns.
    void Run(WindowScript& script, const fs::path& log) {
        // The steps of a script are built while window_ is still null. They reach the window
        // through `this` when they run, which is after Opened has set window_ and started the
        // script.
        win32::MainOptions options;
        options.ShowSplash = false;
        options.Opened = [&](win32::MainWindow& window) {
            window_ = &window;
            // The log must be named before the script starts, because its first step may already
            // press Start.
            program_.LogFileName.Assign(log.string());
            // Reads window_ at the moment of the call, so it may be called only while Main runs.
            script.describe = [this] {
                const MainState& state = window_->State();
                return "rows " + std::to_string(window_->List().RowCount()) + " of " +
                       std::to_string(state.ViewQueue.Count()) + ", read " +
                       std::to_string(state.LogQueue.Count()) + ", log size " +
                       std::to_string(state.LogFileSize) + ", aborted " +
                       std::to_string(state.ReadAborted) + ", close " +
                       std::to_string(state.CloseRequested) + ", log " +
                       std::string(program_.LogFileName.Trimmed()) + ", visible " +
                       std::to_string(IsWindowVisible(window_->Handle())) + ", reports " +
                       std::to_string(window_->PendingReports()) + ", thread " +
                       std::to_string(GetWindowThreadProcessId(window_->Handle(), nullptr) ==
                                      GetCurrentThreadId());
            };
            script.Start();
        };
        // Returns when the window has closed, so the last step of a script has to close it.
        win32::Main(program_, options);
        window_ = nullptr;
        // A run that ended early would leave out the checks of the remaining steps without any of
        // them failing; this catches it.
        EXPECT_TRUE(script.Finished());
    }

    // Polled as the condition of waits, so a difference is answered with false and not recorded as
    // a failure. The counts are compared first, both the queue's and the list control's, so that
    // the loop asks for rows that exist on both sides.
    bool ShowsExpected() const {
        const auto& shown = window_->State().ViewQueue;
        const auto& wanted = expected_.state.ViewQueue;
        if (shown.Count() != wanted.Count() ||
            window_->List().RowCount() != static_cast<std::int64_t>(wanted.Count())) {
            return false;
        }
        // Rows count from 1, as RowNumber does throughout: 12 entries are rows 1 to 12.
        for (std::size_t row = 1; row <= shown.Count(); ++row) {
            const EntryView a = shown.At(RowNumber(static_cast<std::int64_t>(row)));
            const EntryView b = wanted.At(RowNumber(static_cast<std::int64_t>(row)));
            // Durations are compared as formatted text, so a difference that the text does not
            // show does not count.
            if (a.Time != b.Time ||
                FormatDuration(a.Duration, 3, Zero::AsDigits) !=
                    FormatDuration(b.Duration, 3, Zero::AsDigits) ||
                a.Event.Trimmed() != b.Event.Trimmed()) {
                return false;
            }
        }
        return true;
    }

    // Starts a read of the log and waits for the list to show it.
    void StartAndWait(WindowScript& script) {
        // This adds two steps to the script and returns; nothing is pressed until Run starts the
        // script.
        script.Do("press Start", [this] { Click(window_->Control(control::StartButton)); });
        script.WaitFor("the list shows the log", [this] { return ShowsExpected(); });
    }

    std::wstring Caption() const { return win32::WindowText(window_->Handle()); }

    // The menu item that opens a file dialog captioned `title`, the name typed into it and
    // its OK pressed.
    void ChooseFile(WindowScript& script, int item, const std::wstring& title,
                    const fs::path& name) {
        // The steps run after this method has returned, so item, title and name are captured by
        // value; a reference to a parameter could be dangling by then.
        script.Do("the menu item", [this, item] { Choose(*window_, item); });
        script.WaitFor("the file dialog", [title] { return ActiveDialog(title) != nullptr; });
        script.Do("name the file", [title, name] {
            // The dialog is looked up again here, as the handle seen by the wait before was not
            // kept.
            const HWND dialog = ActiveDialog(title);
            SetFileName(dialog, name.wstring());
            Click(GetDlgItem(dialog, IDOK));
        });
    }

    // Yes to the save dialog's question whether to replace the file.
    static void ReplaceIt(WindowScript& script) {
        // The question has the same caption as the save dialog beneath it, so the caption alone
        // would match too early. The Yes button tells the two apart.
        script.WaitFor("the replace question", [] {
            const HWND box = ActiveDialog(SaveTitle);
            return box != nullptr && GetDlgItem(box, IDYES) != nullptr;
        });
        script.Do("Yes", [] { Click(GetDlgItem(ActiveDialog(SaveTitle), IDYES)); });
    }

    // The caption of both the save dialog and its replace question; a wait for no dialog with this
    // caption therefore covers both.
    static constexpr const wchar_t* SaveTitle = L"Write to ASCII file...";

    fs::path folder_;
    fs::path log_;
    // The core with the fake window. Steps bring it to the wanted result, and ShowsExpected
    // compares the real window with it.
    Core expected_;
    // The window's own program data, apart from that of expected_, so neither run can change what
    // the other sees.
    ProgramWide program_;
    // Null until Opened has been called; Run sets it back to null after Main.
    win32::MainWindow* window_ = nullptr;
};

TEST_F(Win32WindowTest, StartShowsTheLogAndTheFiltersAndHeadingsChangeTheList) {
    WindowScript script;
    StartAndWait(script);
    script.Do("after Start", [this] {
        EXPECT_EQ(Caption(), win32::DisplayText(expected_.window.Caption));
        EXPECT_EQ(window_->SelectedRow(), RowNumber(1));
        EXPECT_TRUE(window_->IsControlEnabled(control::SaveAsItem));
        EXPECT_EQ(window_->StatusZoneText(), L"");
    });
    // Each box ticked and cleared, as the core filters.
    const auto tick = [&](int number, std::int32_t delays, std::int32_t failures) {
        // The core filters before the click, so the wanted list is ready when the wait starts. The
        // click toggles one box, so delays and failures must be the state after that toggle.
        script.Do("tick " + std::to_string(number), [this, number, delays, failures] {
            expected_.state.ShowDelays = delays;
            expected_.state.ShowFailures = failures;
            ApplyFilters(expected_.ctx);
            Click(window_->Control(number));
        });
        // The two flags are checked besides the list: if a filter happened to leave the rows as
        // they were, the list alone would match before the click was handled.
        script.WaitFor("the filtered list", [this, delays, failures] {
            return window_->State().ShowDelays == delays &&
                   window_->State().ShowFailures == failures && ShowsExpected();
        });
    };
    // From both boxes clear, the four clicks change one flag at a time: 1,0 then 1,1 then 0,1 then
    // 0,0. The last leaves no filter, so the headings below sort the whole log.
    tick(control::ShowDelaysCheck, 1, 0);
    tick(control::ShowFailuresCheck, 1, 1);
    tick(control::ShowDelaysCheck, 0, 1);
    tick(control::ShowFailuresCheck, 0, 0);
    // Each heading pressed twice: ascending, then descending.
    for (int column = 1; column <= 3; ++column) {
        for (int press = 0; press < 2; ++press) {
            script.Do("press heading", [this, column] {
                expected_.state.ClickedColumn = static_cast<std::int16_t>(column);
                SortByColumn(expected_.ctx);
                // The press lands in the middle of the heading: the widths of the columns before
                // it, plus half its own. With widths 80 and 100, column 2 is pressed at 80 + 50 =
                // 130. Column 3 is pressed 30 pixels from its left edge, at 210, whatever its
                // width.
                int x = 0;
                for (int c = 0; c < column - 1; ++c) {
                    x += window_->List().ColumnWidth(c);
                }
                x += (column < 3 ? window_->List().ColumnWidth(column - 1) : 60) / 2;
                LeftClickAt(window_->List().Header(), x, window_->List().HeaderHeight() / 2);
            });
            // Column and direction are waited for as well, since a sort of rows already in that
            // order leaves the list unchanged.
            script.WaitFor("the sorted list", [this] {
                return window_->State().LastSortColumn == expected_.state.LastSortColumn &&
                       window_->State().SortDescending == expected_.state.SortDescending &&
                       ShowsExpected();
            });
        }
    }
    // The last step, so this road is also the test of the shortcut that ends the run.
    script.Do("Ctrl+X", [] { Keys('X', {VK_CONTROL}); });
    Run(script, log_);
}

TEST_F(Win32WindowTest, FindSearchesDownUpAndKeepsTheSelectionWhenNothingIsFound) {
    WindowScript script;
    StartAndWait(script);
    const auto find = [&](std::wstring text, bool up, bool cancel) {
        // Adds the steps of one search: open the dialog, fill it in, press Find or Cancel, and
        // wait until the selection is where the core's fake window has it.
        script.Do("Ctrl+F", [] { Keys('F', {VK_CONTROL}); });
        script.WaitFor("the Find dialog", [] { return ActiveDialog(L"Find") != nullptr; });
        script.Do("fill in and press", [this, text, up, cancel] {
            const HWND dialog = ActiveDialog(L"Find");
            SetDlgItemTextW(dialog, FIND_ENTRY, text.c_str());
            // CheckRadioButton sets the marks without the notification that a press sends, so the
            // button is clicked as well.
            CheckRadioButton(dialog, FIND_UP, FIND_DOWN, up ? FIND_UP : FIND_DOWN);
            Click(GetDlgItem(dialog, up ? FIND_UP : FIND_DOWN));
            // On Cancel the core does not search, so the expected row stays where the search
            // before left it.
            if (!cancel) {
                // The conversion gives an optional that is dereferenced unchecked, so the texts
                // passed to find must exist in code page 1252; those below are plain ASCII.
                expected_.program.FindText.Assign(*win32::Cp1252Of(text));
                expected_.program.FindDirection.Assign(up ? "U" : "D");
                FindNext(expected_.ctx);
            }
            Click(GetDlgItem(dialog, cancel ? FIND_CANCEL : FIND_NEXT));
        });
        script.WaitFor("the found row", [this] {
            return ActiveDialog(L"Find") == nullptr &&
                   window_->SelectedRow() == expected_.window.SelectedRow();
        });
    };
    find(L"vxd", false, false);
    // No dialog here: the core searches again with the text and direction it already has, and F3
    // must reach the same row.
    script.Do("F3", [this] {
        FindNext(expected_.ctx);
        Keys(VK_F3);
    });
    script.WaitFor("the next row",
                   [this] { return window_->SelectedRow() == expected_.window.SelectedRow(); });
    script.Do("the search stood there", [this] {
        // Had both sides stayed on row 1, the waits would have been met without any search; a row
        // past 1 shows that the selection moved.
        EXPECT_GT(window_->SelectedRow().Value(), 1);
        EXPECT_EQ(program_.FindText.Trimmed(), "vxd");
    });
    find(L"HIMEM", true, false);
    find(L"not in the log", false, false);
    // Cancel gives the search text back as it was.
    find(L"something else", false, true);
    script.Do("after Cancel", [this] {
        EXPECT_EQ(program_.FindText.Trimmed(), "not in the log");
        EXPECT_EQ(program_.FindDirection.View(), "D");
        Choose(*window_, control::ExitItem);
    });
    Run(script, log_);
}

TEST_F(Win32WindowTest, SaveAsWritesTheListAndAsksBeforeReplacing) {
    const fs::path target = folder_ / "export.txt";
    const fs::path wanted = folder_ / "wanted.txt";
    // The fake window answers the core's save question with this name, so SaveAsText writes the
    // wanted file before the window runs.
    expected_.window.SaveAnswers.push_back(wanted.string());
    SaveAsText(expected_.ctx);
    WindowScript script;
    StartAndWait(script);
    const auto save = [&](bool replace) {
        ChooseFile(script, control::SaveAsItem, SaveTitle, target);
        if (replace) {
            ReplaceIt(script);
        }
        // Polled while the export may still be under way: a file half written differs from the
        // wanted one and the wait goes on. The test for empty text keeps two files that cannot be
        // read from passing as equal.
        script.WaitFor("the file written", [target, wanted] {
            if (ActiveDialog(SaveTitle) != nullptr) {
                return false;
            }
            // Binary, so that line ends are compared byte for byte.
            std::ifstream a(target, std::ios::binary);
            std::ifstream b(wanted, std::ios::binary);
            std::stringstream left;
            std::stringstream right;
            left << a.rdbuf();
            right << b.rdbuf();
            return !left.str().empty() && left.str() == right.str();
        });
    };
    save(false);
    // Without this the second wait would be met by the first export, even if nothing was written
    // again.
    script.Do("spoil the file", [target] { std::ofstream(target, std::ios::trunc) << "old"; });
    save(true);
    script.Do("Exit", [this] { Choose(*window_, control::ExitItem); });
    Run(script, log_);
}

TEST_F(Win32WindowTest, SaveAsOverAFileAnotherHandleHoldsShowsTheStopBox) {
    const fs::path target = folder_ / "held.txt";
    // The temporary stream closes at the end of this statement. Were it still open, the opening
    // without sharing below would fail.
    std::ofstream(target) << "old";
    // Open with no sharing at all: the file system refuses every other opening.
    const HANDLE held = CreateFileW(target.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    WindowScript script;
    StartAndWait(script);
    ChooseFile(script, control::SaveAsItem, SaveTitle, target);
    ReplaceIt(script);
    // The Stop box answered with Ignore, until the window takes input again.
    int stops = 0;
    std::wstring said;
    // This condition also acts: it answers the box it finds and returns false, so that a further
    // box would be met and counted on a later poll. It holds once a box was answered, no dialog is
    // left and the window is enabled again. The locals captured by reference live until Run has
    // returned.
    script.WaitFor("the Stop boxes answered", [this, &stops, &said] {
        if (const HWND stop = ActiveDialog(L"Stop"); stop != nullptr) {
            // A box without its Ignore button yet is left for the next poll.
            if (GetDlgItem(stop, win32::IgnoreButtonId) != nullptr) {
                if (stops == 0) {
                    said = StaticTexts(stop);
                    EXPECT_NE(GetDlgItem(stop, win32::AbortButtonId), nullptr);
                }
                ++stops;
                Click(GetDlgItem(stop, win32::IgnoreButtonId));
            }
            return false;
        }
        return stops > 0 && ActiveDialog(L"") == nullptr && IsWindowEnabled(window_->Handle());
    });
    script.Do("the file kept, the window going on", [this, &stops, target] {
        // The core's rule: a file that cannot be made is told once, with the reason, and
        // Ignore ends the export.
        EXPECT_EQ(stops, 1);
        EXPECT_TRUE(IsWindowVisible(window_->Handle()));
        Choose(*window_, control::ExitItem);
    });
    Run(script, log_);
    // Must come before the file is read below and the folder removed, as the handle shares the
    // file with nobody.
    CloseHandle(held);
    EXPECT_NE(said.find(win32::NoticeText(ErrorMessage(error::AccessDenied))), std::wstring::npos)
        << said;
    std::ifstream in(target);
    std::string content;
    std::getline(in, content);
    EXPECT_EQ(content, "old");
}

TEST_F(Win32WindowTest, OpenReadsTheChosenLogAndRefusesAMissingOne) {
    const std::wstring title = L"Choose alternative BOOTLOG.TXT";
    WindowScript script;
    const auto open = [&](const fs::path& name) {
        ChooseFile(script, control::OpenItem, title, name);
    };
    // Another case than the file's: Windows finds names regardless of case.
    open(folder_ / "BOOTLOG.TXT");
    script.WaitFor("the list shows the log", [this] { return ShowsExpected(); });
    script.Do("the log is named", [this] {
        // Wine's dialog gives the name as the file system spells it.
        EXPECT_EQ(_wcsicmp(fs::path(std::string(program_.LogFileName.Trimmed())).c_str(),
                           (folder_ / "BOOTLOG.TXT").c_str()),
                  0);
        EXPECT_TRUE(window_->IsControlEnabled(control::SaveAsItem));
    });
    open(folder_ / "missing.txt");
    // The dialog's own refusal, in a box over it.
    script.WaitFor("the dialog's refusal", [title] {
        // The file dialog is open too, so the box is known by another caption and by its text.
        const HWND box = ActiveDialog(L"");
        return box != nullptr && win32::WindowText(box) != title &&
               StaticTexts(box).find(L"not exist") != std::wstring::npos;
    });
    script.Do("OK", [] { Click(GetDlgItem(ActiveDialog(L""), IDOK)); });
    script.WaitFor("the open dialog again", [title] { return ActiveDialog(title) != nullptr; });
    // The refusal leaves the file dialog open; it has to be cancelled before the window can take
    // the Exit command.
    script.Do("Cancel", [title] { Click(GetDlgItem(ActiveDialog(title), IDCANCEL)); });
    script.WaitFor("no dialog", [title] { return ActiveDialog(title) == nullptr; });
    script.Do("nothing changed", [this] {
        EXPECT_EQ(_wcsicmp(fs::path(std::string(program_.LogFileName.Trimmed())).c_str(),
                           (folder_ / "BOOTLOG.TXT").c_str()),
                  0);
        EXPECT_TRUE(ShowsExpected());
        Choose(*window_, control::ExitItem);
    });
    Run(script, log_);
}

TEST_F(Win32WindowTest, EscDuringAReadStopsItAndLeavesTheWindowOpen) {
    // A log long enough to be read over many progress points.
    const fs::path big = folder_ / "big.txt";
    {
        // The inner block closes the streams, so the big file is written out in full before the
        // core reads it.
        std::ifstream sample(log_, std::ios::binary);
        std::stringstream lines;
        lines << sample.rdbuf();
        std::ofstream out(big, std::ios::binary);
        for (int copy = 0; copy < 1000; ++copy) {
            out << lines.str();
        }
    }
    // A second core reads the big log to its end, for the count that the stopped read must stay
    // below; expected_ holds the small sample.
    Core whole;
    whole.program.LogFileName.Assign(big.string());
    app::Start(whole.ctx);
    WindowScript script;
    // Esc waits in the queue behind the press: Main takes the press, and the reader's
    // first handling of events takes the Esc.
    script.Do("press Start, then Esc", [this] {
        Click(window_->Control(control::StartButton));
        // Keys go to the control with the focus; GetFocus gives null when no window of this thread
        // has it, and then the main window gets them.
        const HWND focus = GetFocus() != nullptr ? GetFocus() : window_->Handle();
        PostMessageW(focus, WM_KEYDOWN, VK_ESCAPE, 1);
        // The last argument of a key-up: repeat count 1 in the low bits, with bit 30 (the key was
        // down) and bit 31 (it is being released) set, which makes 0xC0000001.
        PostMessageW(focus, WM_KEYUP, VK_ESCAPE, static_cast<LPARAM>(0xC0000001u));
    });
    // Stopped before its first timed line, the read says so in a box.
    script.WaitFor("the box of a read without entries",
                   [] { return ActiveDialog(L"Invalid file?") != nullptr; });
    script.Do("OK", [] { Click(GetDlgItem(ActiveDialog(L"Invalid file?"), IDOK)); });
    script.WaitFor("the read over", [this] {
        return !window_->IsReading() && ActiveDialog(L"") == nullptr &&
               window_->StatusZoneText().empty();
    });
    script.Do("part of the log, the window open", [this, &whole] {
        EXPECT_TRUE(window_->State().ReadAborted);
        EXPECT_LT(window_->State().LogQueue.Count(), whole.state.LogQueue.Count());
        EXPECT_TRUE(IsWindowVisible(window_->Handle()));
        Choose(*window_, control::ExitItem);
    });
    Run(script, big);
}

TEST_F(Win32WindowTest, EscIsRefusedAndTheCloseBoxEndsTheRun) {
    WindowScript script;
    script.Do("Esc", [] { Keys(VK_ESCAPE); });
    // Opening About after Esc shows that the window still takes commands.
    script.Do("About, from the menu", [this] { Choose(*window_, control::AboutItem); });
    script.WaitFor("the About window", [] { return ActiveDialog(L"About Quorvane") != nullptr; });
    script.Do("the Esc close was refused", [this] {
        EXPECT_TRUE(IsWindowVisible(window_->Handle()));
        EXPECT_EQ(program_.KeyCode, 0);
        // About is modal: the main window stays disabled until it closes.
        EXPECT_FALSE(IsWindowEnabled(window_->Handle()));
        Click(GetDlgItem(ActiveDialog(L"About Quorvane"), ABOUT_OK));
    });
    script.WaitFor("About closed", [] { return ActiveDialog(L"About Quorvane") == nullptr; });
    // Posted, not sent, so the step returns before the window starts to close.
    script.Do("the close box",
              [this] { PostMessageW(window_->Handle(), WM_SYSCOMMAND, SC_CLOSE, 0); });
    Run(script, log_);
}

// A whole menu disabled grays its title on the bar, and only its own; enabled, it is
// usable again.
TEST_F(Win32WindowTest, AMenuDisabledGraysItsTitleOnTheBar) {
    WindowScript script;
    // For an item that opens a submenu, GetMenuState puts the number of its items in the high byte
    // and the flags in the low one. A grayed menu of 3 items gives 0x0311, and the mask leaves 1.
    // A position that does not exist gives all bits set and would read as grayed.
    const auto grayed = [this](int position) {
        return (GetMenuState(GetMenu(window_->Handle()), static_cast<UINT>(position),
                             MF_BYPOSITION) &
                MF_GRAYED) != 0;
    };
    script.Do("disable Search", [this, grayed] {
        window_->EnableControl(control::SearchMenu, false);
        EXPECT_FALSE(grayed(0));
        EXPECT_TRUE(grayed(1));
        EXPECT_FALSE(grayed(2));
        EXPECT_FALSE(window_->IsControlEnabled(control::SearchMenu));
        EXPECT_TRUE(window_->IsControlEnabled(control::FileMenu));
    });
    script.Do("enable Search", [this, grayed] {
        window_->EnableControl(control::SearchMenu, true);
        EXPECT_FALSE(grayed(1));
        EXPECT_TRUE(window_->IsControlEnabled(control::SearchMenu));
        Choose(*window_, control::ExitItem);
    });
    Run(script, log_);
}

TEST_F(Win32WindowTest, TheSplashClosesByItselfBeforeTheWindowOpens) {
    // Run is not used here: it turns the splash off and starts the script once the window is open,
    // which is too late to see the splash.
    WindowScript script;
    bool splashSeen = false;
    script.WaitFor("the splash", [&splashSeen] {
        splashSeen = ActiveDialog(L"About Quorvane") != nullptr;
        return splashSeen;
    });
    script.WaitFor("the window", [this] {
        // window_ is null until Opened is called, so this also waits for the main window and not
        // just for the splash to go.
        return window_ != nullptr && ActiveDialog(L"About Quorvane") == nullptr;
    });
    script.Do("Exit", [this] { Choose(*window_, control::ExitItem); });
    win32::MainOptions options;
    options.Opened = [&](win32::MainWindow& window) { window_ = &window; };
    // Started before Main, so that the first wait is already polling while the splash is up.
    script.Start();
    win32::Main(program_, options);
    EXPECT_TRUE(splashSeen);
    EXPECT_TRUE(script.Finished());
}

}  // namespace
}  // namespace quorvane::test
