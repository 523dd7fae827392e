// The views on 1,000,000 entries, each beside a floor measured in the same run:
// rebuilding the shown list against copying the entries, the column sort against
// std::stable_sort of the same references, Find Next over a list without a match
// against memmem over the same event bytes, and the export against writing the same
// lines with write(2).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <string.h>
#include <unistd.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "BenchSupport.h"
#include "Ratios.h"
#include "platform/Clock.h"
#include "state/Context.h"
#include "views/ApplyFilters.h"
#include "views/FindNext.h"
#include "views/SaveAsText.h"
#include "views/SortByColumn.h"

namespace quorvane::bench {
namespace {

constexpr std::size_t EntryCount = 1'000'000;
// A text that occurs in no generated event, in either case.
constexpr std::string_view MissingText = "NoSuchDriver";

class NoClock final : public platform::Clock {
  public:
    TimeValue TimeOfDay() override { return TimeValue(1); }
    DayNumber Today() override { return DayNumber(80000); }
};

// Entries as a boot log gives them: device and VxD loads, successes, some failures
// ("LoadFailed", "Failed"), untimed lines, and durations from none to seconds.
std::vector<LogEntry> GenerateEntries() {
    std::mt19937 random(1995);
    std::vector<LogEntry> entries(EntryCount);
    std::int64_t time = 3'000'000;
    char text[200];
    for (std::size_t i = 0; i < EntryCount; ++i) {
        LogEntry& entry = entries[i];
        const char* file = DriverFiles[random() % 6];
        const char* vxd = VxdNames[random() % 12];
        int n = 0;
        switch (random() % 12) {
            case 0:
                n = std::snprintf(text, sizeof text, "Loading Device = %s", file);
                break;
            case 1:
                n = std::snprintf(text, sizeof text, "LoadSuccess    = %s", file);
                break;
            case 2:
                n = std::snprintf(text, sizeof text, "Loading Vxd = %s", vxd);
                break;
            case 3:
                n = std::snprintf(text, sizeof text, "LoadSuccess = %s", vxd);
                break;
            case 4:
                n = std::snprintf(text, sizeof text, "SYSCRITINITSUCCESS = %s", vxd);
                break;
            case 5:
                n = std::snprintf(text, sizeof text, "Dynamic load device  %s.vxd", vxd);
                break;
            case 6:
                n = std::snprintf(text, sizeof text, "LoadFailed = %s", vxd);
                break;
            case 7:
                n = std::snprintf(text, sizeof text, "Dynamic init device %s Failed", vxd);
                break;
            case 8:
                n = std::snprintf(text, sizeof text, "DEVICEINITSUCCESS = %s", vxd);
                break;
            case 9:
                n = std::snprintf(text, sizeof text, "Initing %s", file);
                break;
            case 10:
                n = std::snprintf(text, sizeof text, "InitCompleteSuccess = %s", vxd);
                break;
            default:
                n = std::snprintf(text, sizeof text, "Terminate = Reset Display");
                break;
        }
        entry.Event.Assign(std::string_view(text, static_cast<std::size_t>(n)));
        // Mostly short steps, some at or above a quarter second, a few without a time.
        const std::uint32_t kind = random() % 20;
        if (kind == 0) {
            entry.Time = 0;
            entry.Duration = Duration();
        } else {
            time += 1 + random() % 30;
            entry.Time = time;
            const std::int64_t tenThousandths =
                kind < 14 ? random() % 600
                          : (kind < 18 ? 2000 + random() % 1000 : random() % 200000);
            entry.Duration = Duration::FromTenThousandths(tenThousandths);
        }
    }
    return entries;
}

// The generated entries once as a plain array (the floors' source) and once in the
// main window's state, LogQueue and ViewQueue both holding all of them.
struct Views {
    std::vector<LogEntry> Entries = GenerateEntries();
    MainState State;
    ProgramWide Program;
    QuietWindow Window;
    NoClock Clock;
    Context Ctx{State, Program, Window, Clock};
    std::filesystem::path Folder;

    Views() {
#if defined(__GLIBC__)
        // Keep freed memory in the process: whether a rebuild's fresh blocks cost page
        // faults would otherwise depend on which benchmark ran before and where its
        // memory lay, not on the code measured. Both arms of each ratio run alike.
        mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
        mallopt(M_TRIM_THRESHOLD, 1024 * 1024 * 1024);
#endif
        for (const LogEntry& entry : Entries) {
            State.LogQueue.AppendCopy(entry);
        }
        ApplyFilters(Ctx);
        Folder = std::filesystem::temp_directory_path() /
                 ("quorvane-bench-views-" + std::to_string(::getpid()));
        std::filesystem::create_directories(Folder);
    }
    ~Views() {
        std::error_code ignored;
        std::filesystem::remove_all(Folder, ignored);
    }
    // Puts every entry back into ViewQueue, in log order.
    void ShowAll() {
        State.ShowDelays = 0;
        State.ShowFailures = 0;
        ApplyFilters(Ctx);
    }
};

Views& Shared() {
    static Views views;
    return views;
}

// ---- Filters ---------------------------------------------------------------------

void RunFilter(benchmark::State& run, std::int32_t delays, std::int32_t failures) {
    Views& views = Shared();
    views.State.ShowDelays = delays;
    views.State.ShowFailures = failures;
    for (auto _ : run) {
        ApplyFilters(views.Ctx);
        benchmark::DoNotOptimize(views.State.ViewQueue.Count());
    }
    run.counters["shown"] = static_cast<double>(views.State.ViewQueue.Count());
    views.ShowAll();
}

void BM_FilterBoth(benchmark::State& run) {
    RunFilter(run, 1, 1);
}
void BM_FilterNone(benchmark::State& run) {
    RunFilter(run, 0, 0);
}

// The floor: std::copy of every entry into fresh memory taken in the same blocks of
// 4096 records that the list uses, the previous copy given back first (as the rebuild
// clears the list first), plus the array of references the list keeps. ViewQueue is
// emptied before, so the copies take the memory it gave back, as a rebuild's do; the
// two arms then meet the allocator in the same state.
void BM_FilterFloorCopy(benchmark::State& run) {
    Views& views = Shared();
    const std::vector<LogEntry>& source = views.Entries;
    constexpr std::size_t Block = 4096;
    std::allocator<LogEntry> allocator;
    std::vector<LogEntry*> blocks;
    std::vector<LogEntry*> references;
    // Given back in the order the list's Clear gives its memory back: the references,
    // then the blocks.
    const auto release = [&] {
        references = std::vector<LogEntry*>();
        for (LogEntry* block : blocks) {
            allocator.deallocate(block, Block);
        }
        blocks = std::vector<LogEntry*>();
    };
    views.State.ViewQueue.Clear();
    for (auto _ : run) {
        release();
        references.reserve(source.size());
        for (std::size_t first = 0; first < source.size(); first += Block) {
            const std::size_t n = std::min(Block, source.size() - first);
            LogEntry* block = allocator.allocate(Block);
            blocks.push_back(block);
            // LogEntry is trivially copyable: this is one memmove per block.
            std::uninitialized_copy_n(source.data() + first, n, block);
            for (std::size_t i = 0; i < n; ++i) {
                references.push_back(block + i);
            }
        }
        benchmark::DoNotOptimize(references.data());
    }
    release();
    views.ShowAll();
}

BENCHMARK(BM_FilterBoth)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FilterNone)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FilterFloorCopy)->Unit(benchmark::kMillisecond);
const bool filterBoth = DeclareRatio("filter_both", "BM_FilterBoth", "BM_FilterFloorCopy");
const bool filterNone = DeclareRatio("filter_none", "BM_FilterNone", "BM_FilterFloorCopy");

// ---- Sort ------------------------------------------------------------------------

// Every sort starts from the same shuffled order (the order an earlier sort by another
// column could have left), restored outside the timing.
const std::vector<LogEntry*>& ShuffledOrder() {
    static const std::vector<LogEntry*> order = [] {
        Views& views = Shared();
        std::vector<LogEntry*> refs = views.State.ViewQueue.References();
        std::shuffle(refs.begin(), refs.end(), std::mt19937(98));
        return refs;
    }();
    return order;
}

template <int Column>
void BM_SortOurs(benchmark::State& run) {
    Views& views = Shared();
    const std::vector<LogEntry*>& input = ShuffledOrder();
    for (auto _ : run) {
        run.PauseTiming();
        views.State.ViewQueue.References() = input;
        views.State.ClickedColumn = Column;
        views.State.LastSortColumn = 0;  // so every sort is ascending
        run.ResumeTiming();
        SortByColumn(views.Ctx);
        benchmark::DoNotOptimize(views.State.ViewQueue.References().data());
    }
    views.ShowAll();
}

template <int Column>
void BM_SortFloor(benchmark::State& run) {
    const std::vector<LogEntry*>& input = ShuffledOrder();
    std::vector<LogEntry*> refs;
    const ColumnOrder<Column, false> less;
    for (auto _ : run) {
        run.PauseTiming();
        refs = input;
        run.ResumeTiming();
        std::stable_sort(refs.begin(), refs.end(),
                         [&less](const LogEntry* a, const LogEntry* b) { return less(*a, *b); });
        benchmark::DoNotOptimize(refs.data());
    }
}

void BM_SortTime(benchmark::State& run) {
    BM_SortOurs<1>(run);
}
void BM_SortTimeFloor(benchmark::State& run) {
    BM_SortFloor<1>(run);
}
void BM_SortDuration(benchmark::State& run) {
    BM_SortOurs<2>(run);
}
void BM_SortDurationFloor(benchmark::State& run) {
    BM_SortFloor<2>(run);
}
void BM_SortEvent(benchmark::State& run) {
    BM_SortOurs<3>(run);
}
void BM_SortEventFloor(benchmark::State& run) {
    BM_SortFloor<3>(run);
}

BENCHMARK(BM_SortTime)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortTimeFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortDuration)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortDurationFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortEvent)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortEventFloor)->Unit(benchmark::kMillisecond);
const bool sortTime = DeclareRatio("sort_time", "BM_SortTime", "BM_SortTimeFloor");
const bool sortDuration = DeclareRatio("sort_duration", "BM_SortDuration", "BM_SortDurationFloor");
const bool sortEvent = DeclareRatio("sort_event", "BM_SortEvent", "BM_SortEventFloor");

// ---- Find ------------------------------------------------------------------------

// Find Next downwards from the top through every row, finding nothing.
void RunFind(benchmark::State& run, std::int32_t matchCase) {
    Views& views = Shared();
    views.Program.FindText.Assign(MissingText);
    views.Program.FindDirection.Assign("D");
    views.Program.MatchCase = matchCase;
    for (auto _ : run) {
        views.State.SearchRow = RowNumber();
        FindNext(views.Ctx);
        benchmark::DoNotOptimize(views.State.SearchRow);
    }
    if (!views.State.SearchRow.IsNone()) {
        run.SkipWithError("the text was found");
    }
}

void BM_FindNoMatch(benchmark::State& run) {
    RunFind(run, 0);
}
void BM_FindNoMatchCase(benchmark::State& run) {
    RunFind(run, 1);
}

// The floor: memmem of the same text over the same 200 event bytes of every row.
void BM_FindFloorMemmem(benchmark::State& run) {
    Views& views = Shared();
    const std::vector<LogEntry*>& rows = views.State.ViewQueue.References();
    for (auto _ : run) {
        std::size_t hits = 0;
        for (const LogEntry* entry : rows) {
            hits += memmem(entry->Event.data(), FixedText<200>::Length, MissingText.data(),
                           MissingText.size()) != nullptr;
        }
        benchmark::DoNotOptimize(hits);
    }
}

BENCHMARK(BM_FindNoMatch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindNoMatchCase)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindFloorMemmem)->Unit(benchmark::kMillisecond);
const bool findNoMatch = DeclareRatio("find_nomatch", "BM_FindNoMatch", "BM_FindFloorMemmem");
const bool findNoMatchCase =
    DeclareRatio("find_nomatch_case", "BM_FindNoMatchCase", "BM_FindFloorMemmem");

// ---- Export ----------------------------------------------------------------------

void BM_Export(benchmark::State& run) {
    Views& views = Shared();
    views.Window.SavePath = (views.Folder / "export.txt").string();
    for (auto _ : run) {
        SaveAsText(views.Ctx);
    }
    run.counters["bytes"] = static_cast<double>(std::filesystem::file_size(views.Window.SavePath));
}

// The floor: the same lines, built beforehand, each written with one write(2) to a file
// in the same folder created afresh.
void BM_ExportFloorWrite(benchmark::State& run) {
    Views& views = Shared();
    const std::string path = (views.Folder / "floor.txt").string();
    std::string bytes;
    std::vector<std::size_t> ends;
    const std::vector<LogEntry*>& rows = views.State.ViewQueue.References();
    ends.reserve(rows.size());
    for (const LogEntry* entry : rows) {
        const std::string line = ExportLine(*entry);
        const std::size_t last = line.find_last_not_of(' ');
        bytes.append(line, 0, last == std::string::npos ? 0 : last + 1);
        bytes += "\r\n";
        ends.push_back(bytes.size());
    }
    for (auto _ : run) {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        std::size_t start = 0;
        for (const std::size_t end : ends) {
            if (::write(fd, bytes.data() + start, end - start) < 0) {
                run.SkipWithError("write failed");
                break;
            }
            start = end;
        }
        ::close(fd);
    }
    run.counters["bytes"] = static_cast<double>(bytes.size());
}

BENCHMARK(BM_Export)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ExportFloorWrite)->Unit(benchmark::kMillisecond)->Iterations(3);
const bool exportRatio =
    DeclareRatio("export", "BM_Export/iterations:3", "BM_ExportFloorWrite/iterations:3");

}  // namespace
}  // namespace quorvane::bench
