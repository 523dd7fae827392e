// SPDX-License-Identifier: MIT

// The main window with a log of 1,000,000 lines: Start until the list shows it, against
// ReadLog and ApplyFilters alone on the same file with the same wait for the window's
// timer; and paging down at the end of the list, against the same at its top.
#ifdef QUORVANE_BENCH_UI

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>
#include <QScrollBar>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "BenchSupport.h"
#include "PairedRatio.h"
#include "Ratios.h"
#include "app/Commands.h"
#include "bootlog/ReadLog.h"
#include "platform/Clock.h"
#include "state/Context.h"
#include "ui/EntryList.h"
#include "ui/Look.h"
#include "ui/Main.h"
#include "ui/MainWindow.h"
#include "views/ApplyFilters.h"

namespace quorvane::bench {
namespace {

// The main window as the program has it, shown offscreen.
struct ShownWindow {
    ShownWindow() {
        ui::ApplyProgramLook();
        program.LogFileName.Assign(SharedLog().Path());
        window = std::make_unique<ui::MainWindow>(state, program);
        window->Open();
        QCoreApplication::processEvents();
    }
    // Start, then the list painted with what it shows.
    void StartAndShow() {
        const Context ctx{state, program, *window, clock};
        app::Start(ctx);
        QCoreApplication::processEvents();
        window->List().viewport()->repaint();
    }
    MainState state;
    ProgramWide program;
    platform::SystemClock clock;
    std::unique_ptr<ui::MainWindow> window;
};

ShownWindow& Loaded() {
    static ShownWindow* shown = [] {
        auto* made = new ShownWindow;
        made->StartAndShow();
        return made;
    }();
    return *shown;
}

// What Start does without the window: the read and the shown list's rebuild.
void ReadAndFilter(ReadState& read) {
    // Start reads only after the check has found the size.
    read.state.LogFileSize =
        static_cast<std::int64_t>(std::filesystem::file_size(SharedLog().Path()));
    ReadLog(read.ctx);
    ApplyFilters(read.ctx);
}

// One page down from `from`, painted; `from` alternates with the page after it so that
// every iteration moves by one page at the same depth.
enum class ListPart { Top, End };

void PageDownAt(benchmark::State& run, ListPart part) {
    ShownWindow& shown = Loaded();
    ui::EntryList& list = shown.window->List();
    QScrollBar* bar = list.verticalScrollBar();
    const int page = bar->pageStep();
    const int from = part == ListPart::End ? bar->maximum() - 2 * page : 0;
    bool down = true;
    for (auto _ : run) {
        if (down) {
            bar->setValue(from);
            bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
        } else {
            bar->setValue(from);
        }
        down = !down;
        list.viewport()->repaint();
    }
    if (list.Model().rowCount() != LineCount) {
        run.SkipWithError("the list does not show the whole log");
    }
}

void BM_PageDownAtTop(benchmark::State& run) {
    PageDownAt(run, ListPart::Top);
}
void BM_PageDownAtEnd(benchmark::State& run) {
    PageDownAt(run, ListPart::End);
}

// Start through the window and the read and filter alone in turn, round after round,
// both into lists that keep their memory (PairedRatio.h): the median of the rounds'
// ratios is start_to_list.
//
// Both sides start as a user's Start does, long after the last progress point, so the
// first progress point falls at the first line. There the window handles its events
// until the next tick of its timer, which the read has just set; the read alone waits
// for that tick too (and does nothing else), so the ratio is the window's own work.
void BM_StartToListPaired(benchmark::State& run) {
    ShownWindow shown;
    ReadState read;
    read.window.KeepsTimer = true;
    const PairedArm ours{[&shown] { shown.state.ProgressMark = TimeValue(); },
                         [&shown] { shown.StartAndShow(); },
                         {}};
    const PairedArm floor{
        [&read] { read.state.ProgressMark = TimeValue(); }, [&read] { ReadAndFilter(read); }, {}};
    RunPairedBenchmark(run, "start_to_list", ours, floor);
    if (shown.window->List().Model().rowCount() != LineCount ||
        read.state.ViewQueue.Count() != static_cast<std::size_t>(LineCount)) {
        run.SkipWithError("the list does not show the whole log");
    }
    shown.window->CloseWindow();
}

BENCHMARK(BM_StartToListPaired)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_PageDownAtTop)->Unit(benchmark::kMicrosecond)->MinTime(0.5)->UseRealTime();
BENCHMARK(BM_PageDownAtEnd)->Unit(benchmark::kMicrosecond)->MinTime(0.5)->UseRealTime();

[[maybe_unused]] const bool declared =
    DeclareRatio("scroll_deep", "BM_PageDownAtEnd/min_time:0.500/real_time",
                 "BM_PageDownAtTop/min_time:0.500/real_time");

}  // namespace

int RunWindowMemoryProbe(const char* logPath) {
    ui::ApplyProgramLook();
    MainState state;
    ProgramWide program;
    platform::SystemClock clock;
    program.LogFileName.Assign(logPath);
    ui::MainWindow window(state, program);
    window.Open();
    QCoreApplication::processEvents();
    // From the empty window shown to the list of the whole log shown and painted.
    const Resident before = ResidentMemory();
    app::Start(Context{state, program, window, clock});
    QCoreApplication::processEvents();
    window.List().viewport()->repaint();
    const Resident after = ResidentMemory();
    std::printf("%zu %d\n", after.Peak - before.Now, window.List().Model().rowCount());
    window.CloseWindow();
    return 0;
}

}  // namespace quorvane::bench

#endif  // QUORVANE_BENCH_UI
