// SPDX-License-Identifier: MIT

// The views on 1,000,000 entries, each beside a floor measured in the same run:
// rebuilding the shown list against copying the references (and, with both filters,
// against one plain pass of the same tests), the Time and Duration sorts against
// std::stable_sort of extracted (key, position) pairs, the Event sort against
// std::stable_sort of the same references, Find Next over a list without a match
// against one memchr pass for the needle's first byte over the same event bytes, and
// the export against writing the same bytes with write(2) in pieces of 1 MiB.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <new>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "BenchSupport.h"
#include "Ratios.h"
#include "model/ErrorCodes.h"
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
    // A draw from 0 to n - 1: a 32-bit engine's value, narrowed to the type it fits.
    const auto below = [&random](std::uint32_t n) {
        return static_cast<std::uint32_t>(random() % n);
    };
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
        const std::uint32_t kind = below(20);
        if (kind == 0) {
            entry.Time = 0;
            entry.Duration = Duration();
        } else {
            time += 1 + below(30);
            entry.Time = time;
            const std::int64_t tenThousandths =
                kind < 14 ? below(600) : (kind < 18 ? 2000 + below(1000) : below(200000));
            entry.Duration = Duration::FromTenThousandths(tenThousandths);
        }
    }
    return entries;
}

// The generated entries once as a plain array and once in the main window's state,
// LogQueue holding all of them and ViewQueue showing all of them. The allocator is
// left as the program has it.
struct Views {
    std::vector<LogEntry> Entries = GenerateEntries();
    MainState State;
    ProgramWide Program;
    QuietWindow Window;
    NoClock Clock;
    Context Ctx{State, Program, Window, Clock};
    std::filesystem::path Folder;

    Views() {
        for (const LogEntry& entry : Entries) {
            if (State.LogQueue.AppendCopy(entry) != error::None) {
                throw std::bad_alloc();  // the one way an append fails
            }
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
    const EntryStore& Store() const { return State.LogQueue.Entries(); }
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

// The floor of a rebuild without filters: the log's references copied into an array
// that keeps its capacity from the copy before, as the shown list keeps its own.
void BM_FilterFloorCopy(benchmark::State& run) {
    Views& views = Shared();
    const std::vector<EntryRef>& source = views.State.LogQueue.References();
    std::vector<EntryRef> copy;
    copy.reserve(source.size());
    for (auto _ : run) {
        copy.assign(source.begin(), source.end());
        benchmark::DoNotOptimize(copy.data());
    }
}

// The floor of a rebuild with both filters: one plain pass over the same stored
// entries that keeps the references of those with a duration of 0.25 s or more or with
// "fail" in their event bytes (each F or f found with memchr, the next three letters
// folded and compared), into an array that keeps its capacity.
void BM_FilterFloorBoth(benchmark::State& run) {
    Views& views = Shared();
    const std::vector<EntryRef>& source = views.State.LogQueue.References();
    const EntryStore& store = views.Store();
    const Duration threshold = Duration::FromRatio(1, 4);
    const auto hasFail = [](const char* text, std::size_t size, char first) {
        const char* p = text;
        const char* const end = text + size;
        while (end - p >= 4) {
            p = static_cast<const char*>(
                std::memchr(p, first, static_cast<std::size_t>(end - p - 3)));
            if (p == nullptr) {
                return false;
            }
            if ((p[1] | 0x20) == 'a' && (p[2] | 0x20) == 'i' && (p[3] | 0x20) == 'l') {
                return true;
            }
            ++p;
        }
        return false;
    };
    std::vector<EntryRef> kept;
    kept.reserve(source.size());
    for (auto _ : run) {
        kept.clear();
        for (const EntryRef ref : source) {
            const EntryView entry = store.Read(ref);
            if (entry.Duration >= threshold ||
                hasFail(entry.Event.data(), entry.Event.size(), 'F') ||
                hasFail(entry.Event.data(), entry.Event.size(), 'f')) {
                kept.push_back(ref);
            }
        }
        benchmark::DoNotOptimize(kept.data());
    }
    run.counters["shown"] = static_cast<double>(kept.size());
}

BENCHMARK(BM_FilterBoth)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FilterNone)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FilterFloorCopy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FilterFloorBoth)->Unit(benchmark::kMillisecond);
const bool filterBoth = DeclareRatio("filter_both", "BM_FilterBoth", "BM_FilterFloorBoth");
const bool filterNone = DeclareRatio("filter_none", "BM_FilterNone", "BM_FilterFloorCopy");

// ---- Sort ------------------------------------------------------------------------

// Every sort starts from the same shuffled order (the order an earlier sort by another
// column could have left), restored outside the timing.
const std::vector<EntryRef>& ShuffledOrder() {
    static const std::vector<EntryRef> order = [] {
        Views& views = Shared();
        std::vector<EntryRef> refs = views.State.ViewQueue.References();
        std::shuffle(refs.begin(), refs.end(), std::mt19937(98));
        return refs;
    }();
    return order;
}

template <int Column>
void BM_SortOurs(benchmark::State& run) {
    Views& views = Shared();
    const std::vector<EntryRef>& input = ShuffledOrder();
    for (auto _ : run) {
        run.PauseTiming();
        views.State.ViewQueue.ReferToEntriesOf(views.State.LogQueue);
        if (views.State.ViewQueue.AppendReferences(input) != error::None) {
            run.SkipWithError("no memory for the order");
            break;
        }
        views.State.ClickedColumn = Column;
        views.State.LastSortColumn = 0;  // so every sort is ascending
        run.ResumeTiming();
        SortByColumn(views.Ctx);
        benchmark::DoNotOptimize(views.State.ViewQueue.References().data());
    }
    views.ShowAll();
}

// The floor of the Time and Duration sorts: each entry's key taken once with its
// position, the pairs sorted with std::stable_sort, then the references rebuilt in
// that order into an array that keeps its capacity.
template <class Key, class KeyOf, class Less>
void SortPairsFloor(benchmark::State& run, KeyOf keyOf, Less less) {
    Views& views = Shared();
    const EntryStore& store = views.Store();
    const std::vector<EntryRef>& input = ShuffledOrder();
    std::vector<EntryRef> refs;
    std::vector<EntryRef> sorted(input.size());
    std::vector<std::pair<Key, std::uint32_t>> pairs(input.size());
    for (auto _ : run) {
        run.PauseTiming();
        refs = input;
        run.ResumeTiming();
        for (std::size_t i = 0; i < refs.size(); ++i) {
            pairs[i] = {keyOf(store, refs[i]), static_cast<std::uint32_t>(i)};
        }
        std::stable_sort(pairs.begin(), pairs.end(),
                         [&less](const auto& a, const auto& b) { return less(a.first, b.first); });
        for (std::size_t i = 0; i < refs.size(); ++i) {
            sorted[i] = refs[pairs[i].second];
        }
        benchmark::DoNotOptimize(sorted.data());
    }
}

struct DurationThenTime {
    std::int32_t Duration;
    std::int64_t Time;
};

void BM_SortTime(benchmark::State& run) {
    BM_SortOurs<1>(run);
}
void BM_SortTimeFloor(benchmark::State& run) {
    SortPairsFloor<std::int64_t>(
        run, [](const EntryStore& store, EntryRef ref) { return store.TimeAt(ref); },
        [](std::int64_t a, std::int64_t b) { return a < b; });
}
void BM_SortDuration(benchmark::State& run) {
    BM_SortOurs<2>(run);
}
void BM_SortDurationFloor(benchmark::State& run) {
    SortPairsFloor<DurationThenTime>(
        run,
        [](const EntryStore& store, EntryRef ref) {
            return DurationThenTime{store.DurationAt(ref).TenThousandths(), store.TimeAt(ref)};
        },
        [](const DurationThenTime& a, const DurationThenTime& b) {
            return a.Duration != b.Duration ? a.Duration < b.Duration : a.Time < b.Time;
        });
}
void BM_SortEvent(benchmark::State& run) {
    BM_SortOurs<3>(run);
}
// The floor of the Event sort: std::stable_sort of the same references by the same
// comparison of the stored entries.
void BM_SortEventFloor(benchmark::State& run) {
    const EntryStore& store = Shared().Store();
    const std::vector<EntryRef>& input = ShuffledOrder();
    std::vector<EntryRef> refs;
    const EventOrder<false> less;
    for (auto _ : run) {
        run.PauseTiming();
        refs = input;
        run.ResumeTiming();
        std::stable_sort(refs.begin(), refs.end(), [&less, &store](EntryRef a, EntryRef b) {
            return less(store.Read(a), store.Read(b));
        });
        benchmark::DoNotOptimize(refs.data());
    }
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

// The floor: one memchr pass for the needle's first byte over the event bytes (without
// padding) of every shown row, in list order.
void BM_FindFloorMemchr(benchmark::State& run) {
    Views& views = Shared();
    const EntryStore& store = views.Store();
    const std::vector<EntryRef>& rows = views.State.ViewQueue.References();
    for (auto _ : run) {
        std::size_t hits = 0;
        for (const EntryRef ref : rows) {
            const EventText event = store.Read(ref).Event;
            hits += std::memchr(event.data(), MissingText[0], event.size()) != nullptr;
        }
        benchmark::DoNotOptimize(hits);
    }
}

BENCHMARK(BM_FindNoMatch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindNoMatchCase)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindFloorMemchr)->Unit(benchmark::kMillisecond);
const bool findNoMatch = DeclareRatio("find_nomatch", "BM_FindNoMatch", "BM_FindFloorMemchr");
const bool findNoMatchCase =
    DeclareRatio("find_nomatch_case", "BM_FindNoMatchCase", "BM_FindFloorMemchr");

// ---- Export ----------------------------------------------------------------------

void BM_Export(benchmark::State& run) {
    Views& views = Shared();
    views.Window.SavePath = (views.Folder / "export.txt").string();
    for (auto _ : run) {
        SaveAsText(views.Ctx);
    }
    run.counters["bytes"] = static_cast<double>(std::filesystem::file_size(views.Window.SavePath));
}

// The floor: the same bytes, made beforehand, written as a copy of a file is, in pieces
// of 1 MiB (ExportFloorPiece), to a file in the same folder created afresh.
void BM_ExportFloorWrite(benchmark::State& run) {
    Views& views = Shared();
    const std::string path = (views.Folder / "floor.txt").string();
    std::string bytes;
    for (const EntryRef ref : views.State.ViewQueue.References()) {
        const std::string line = ExportLine(views.Store().Read(ref));
        const std::size_t last = line.find_last_not_of(' ');
        bytes.append(line, 0, last == std::string::npos ? 0 : last + 1);
        bytes += "\r\n";
    }
    for (auto _ : run) {
        if (!WriteInPieces(path, bytes)) {
            run.SkipWithError("write failed");
            break;
        }
    }
    run.counters["bytes"] = static_cast<double>(bytes.size());
}

BENCHMARK(BM_Export)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ExportFloorWrite)->Unit(benchmark::kMillisecond)->Iterations(3);
const bool exportRatio =
    DeclareRatio("export", "BM_Export/iterations:3", "BM_ExportFloorWrite/iterations:3");

}  // namespace
}  // namespace quorvane::bench
