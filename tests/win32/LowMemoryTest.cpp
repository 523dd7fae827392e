// SPDX-License-Identifier: MIT

// The Win32 window when a log does not fit in memory: once the window is open, the
// process is left a little address space above what it uses, and reads a log far larger
// than that. The read stops with the Stop box, the list shows the entries that fit, the
// window goes on answering, and Exit ends the run normally.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "WindowScript.h"
#include "WineAddressSpace.h"
#include "support/LargeLog.h"
#include "win32/Boxes.h"
#include "win32/Main.h"
#include "win32/Resources.h"

namespace quorvane::test {
namespace {

namespace fs = std::filesystem;

constexpr int LineCount = 1'000'000;
// Far less than the entries of the whole log need, whatever their storage.
constexpr std::size_t Headroom = std::size_t{24} << 20;

TEST(Win32LowMemory, AReadWithoutMemoryEndsWithTheStopBoxAndTheWindowGoesOn) {
    if (!wine::Running()) {
        GTEST_SKIP() << "the address space is made scarce through Wine's Linux side";
    }
    const fs::path folder = fs::temp_directory_path() /
                            ("quorvane-win32-" + std::to_string(GetCurrentProcessId()) + "-low");
    fs::create_directories(folder);
    const fs::path log = folder / "bootlog.txt";
    std::ofstream(log, std::ios::binary) << LargeLog(LineCount);

    ProgramWide program;
    win32::MainWindow* window = nullptr;
    std::optional<ScarceAddressSpace> scarce;
    std::vector<std::wstring> boxes;
    bool firstBoxDuringTheRead = false;
    // Answers Ignore to a Stop box that is open.
    const auto ignoreBox = [&] {
        const HWND stop = ActiveDialog(L"Stop");
        const HWND ignore = stop != nullptr ? GetDlgItem(stop, win32::IgnoreButtonId) : nullptr;
        if (ignore == nullptr) {
            return;
        }
        boxes.push_back(StaticTexts(stop));
        if (boxes.size() == 1) {
            const std::wstring status = window->StatusZoneText();
            firstBoxDuringTheRead =
                status.starts_with(L"Reading log file ") && status != L"Reading log file 100%";
        }
        Click(ignore);
    };
    const auto settled = [&] {
        ignoreBox();
        return ActiveDialog(L"") == nullptr && !window->IsReading() &&
               window->StatusZoneText().empty() && window->PendingReports() == 0;
    };

    WindowScript script;
    script.Do("scarce memory, then Start", [&] {
        scarce.emplace(Headroom);
        if (!scarce->Made()) {
            ADD_FAILURE() << "no scarce address space: " << scarce->WhyNot();
            Choose(*window, control::ExitItem);
            return;
        }
        Click(window->Control(control::StartButton));
    });
    script.WaitFor("the read over and the list rebuilt",
                   [&] { return settled() && !boxes.empty(); });
    std::int64_t rows = 0;
    script.Do("the entries that fit", [&] {
        rows = window->List().RowCount();
        const MainState& state = window->State();
        ASSERT_GT(state.ViewQueue.Count(), 0u);
        EXPECT_EQ(state.ViewQueue.At(RowNumber(1)).Event.Trimmed(), LargeLogEvent(0));
        EXPECT_EQ(window->SelectedRow(), RowNumber(1));
        // The log's first entries, in its order, up to where the memory ran out.
        EXPECT_EQ(rows, static_cast<std::int64_t>(state.ViewQueue.Count()));
        EXPECT_EQ(state.ViewQueue.At(RowNumber(rows)).Event.Trimmed(),
                  LargeLogEvent(static_cast<int>(rows - 1)));
        PostMessageW(window->List().Handle(), WM_KEYDOWN, VK_DOWN, 1);
        PostMessageW(window->List().Handle(), WM_KEYUP, VK_DOWN, static_cast<LPARAM>(0xC0000001u));
    });
    script.WaitFor("the next row selected", [&] { return window->SelectedRow() == RowNumber(2); });
    // A sort on the first heading, which may or may not find the memory it needs.
    std::size_t boxesBeforeTheSort = 0;
    script.Do("press the Time heading", [&] {
        boxesBeforeTheSort = boxes.size();
        LeftClickAt(window->List().Header(), window->List().ColumnWidth(0) / 2,
                    window->List().HeaderHeight() / 2);
    });
    script.WaitFor("the sort over", [&] {
        const bool over = window->State().LastSortColumn == 1 || boxes.size() > boxesBeforeTheSort;
        return settled() && over;
    });
    script.Do("Exit", [&] {
        // Sorted, or told that it could not be and left as it was.
        EXPECT_EQ(window->State().LastSortColumn == 1, boxes.size() == boxesBeforeTheSort);
        EXPECT_EQ(window->List().RowCount(), rows);
        Choose(*window, control::ExitItem);
    });

    win32::MainOptions options;
    options.ShowSplash = false;
    options.Opened = [&](win32::MainWindow& opened) {
        window = &opened;
        program.LogFileName.Assign(log.string());
        script.describe = [&] {
            return "rows " + std::to_string(window->List().RowCount()) + ", read " +
                   std::to_string(window->State().LogQueue.Count()) + ", boxes " +
                   std::to_string(boxes.size()) + ", reading " +
                   std::to_string(window->IsReading());
        };
        script.Start();
    };
    // Returns once Exit has ended the run normally.
    win32::Main(program, options);
    const std::size_t taken = scarce.has_value() ? scarce->Taken() : 0;
    scarce.reset();
    EXPECT_TRUE(script.Finished());

    ASSERT_FALSE(boxes.empty());
    EXPECT_GT(taken, 0u);
    EXPECT_TRUE(firstBoxDuringTheRead);
    for (const std::wstring& box : boxes) {
        EXPECT_NE(box.find(L"Insufficient Memory"), std::wstring::npos)
            << win32::Cp1252Of(box).value_or("");
    }
    EXPECT_LE(boxes.size(), 3u);  // the read's, the rebuild's, the sort's
    EXPECT_GT(rows, 0);
    EXPECT_LT(rows, LineCount);
    std::error_code ignored;
    fs::remove_all(folder, ignored);
}

}  // namespace
}  // namespace quorvane::test
