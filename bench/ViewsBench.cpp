// SPDX-License-Identifier: MIT

// The views on 1,000,000 entries, each beside a floor measured in the same run:
// rebuilding the shown list against copying the references (and, with both filters,
// against one plain pass of the same tests), the Time and Duration sorts against
// std::stable_sort of extracted (key, position) pairs, the Time sort of a list in time
// order or in the reverse order against the one pass that confirms an order, the Event
// sort (of log texts, of texts all different, of texts sharing a long path) against
// std::sort or a multikey quicksort of the same texts, the Event sort of 5,000,000
// entries against the Duration sort of the same list, Find Next over a list without a
// match against one memchr pass for the needle's first byte over the same event bytes,
// and the export against writing the same bytes with write(2) in pieces of 1 MiB.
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
// ("LoadFailed", "Failed"), untimed lines, and durations from none to seconds. Each of
// `count` entries goes to add(time, duration, text) in turn.
template <class Add>
void GenerateEntries(std::size_t count, Add add) {
    std::mt19937 random(1995);
    // A draw from 0 to n - 1: a 32-bit engine's value, narrowed to the type it fits.
    const auto below = [&random](std::uint32_t n) {
        return static_cast<std::uint32_t>(random() % n);
    };
    std::int64_t time = 3'000'000;
    char text[200];
    for (std::size_t i = 0; i < count; ++i) {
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
        // Mostly short steps, some at or above a quarter second, a few without a time.
        const std::uint32_t kind = below(20);
        Duration duration;
        std::int64_t entryTime = 0;
        if (kind != 0) {
            time += 1 + below(30);
            entryTime = time;
            const std::int64_t tenThousandths =
                kind < 14 ? below(600) : (kind < 18 ? 2000 + below(1000) : below(200000));
            duration = Duration::FromTenThousandths(tenThousandths);
        }
        add(entryTime, duration, std::string_view(text, static_cast<std::size_t>(n)));
    }
}

// Appends an untimed entry of these values to `list`.
void AppendOrThrow(LogEntryList& list, std::int64_t time, Duration duration,
                   std::string_view text) {
    list.Buffer.Time = time;
    list.Buffer.Duration = duration;
    list.Buffer.Event.Assign(text);
    if (list.Append() != error::None) {
        throw std::bad_alloc();  // the one way an append fails
    }
}

// The generated entries in the main window's state, LogQueue holding all of them and
// ViewQueue showing all of them. The allocator is left as the program has it.
struct Views {
    MainState State;
    ProgramWide Program;
    QuietWindow Window;
    NoClock Clock;
    Context Ctx{State, Program, Window, Clock};
    std::filesystem::path Folder;

    Views() {
        GenerateEntries(EntryCount,
                        [this](std::int64_t time, Duration duration, std::string_view text) {
                            AppendOrThrow(State.LogQueue, time, duration, text);
                        });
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

// The order an earlier sort by another column could leave: the shown list shuffled.
std::vector<EntryRef> Shuffled(const LogEntryList& view) {
    std::vector<EntryRef> refs = view.References();
    std::shuffle(refs.begin(), refs.end(), std::mt19937(98));
    return refs;
}

// A log of its own for the sorts that need other texts or more entries than Views: the
// entries fill(list) appends in LogQueue, all of them shown in ViewQueue, and the shown
// list shuffled, where each sort starts.
struct SortLog {
    MainState State;
    ProgramWide Program;
    QuietWindow Window;
    NoClock Clock;
    Context Ctx{State, Program, Window, Clock};

    std::vector<EntryRef> Start;

    template <class Fill>
    explicit SortLog(Fill fill) {
        fill(State.LogQueue);
        ApplyFilters(Ctx);
        Start = Shuffled(State.ViewQueue);
    }
    const EntryStore& Store() const { return State.LogQueue.Entries(); }
};

// Every sort of Views starts from the same shuffled order, restored outside the timing.
const std::vector<EntryRef>& ShuffledOrder() {
    static const std::vector<EntryRef> order = Shuffled(Shared().State.ViewQueue);
    return order;
}

// The shown list in time order, as a read leaves it, and in the reverse of that order.
const std::vector<EntryRef>& TimeOrder() {
    static const std::vector<EntryRef> order = [] {
        const EntryStore& store = Shared().Store();
        std::vector<EntryRef> refs = Shared().State.ViewQueue.References();
        std::stable_sort(refs.begin(), refs.end(), [&store](EntryRef a, EntryRef b) {
            return store.TimeAt(a) < store.TimeAt(b);
        });
        return refs;
    }();
    return order;
}
const std::vector<EntryRef>& ReverseTimeOrder() {
    static const std::vector<EntryRef> order(TimeOrder().rbegin(), TimeOrder().rend());
    return order;
}

// 5,000,000 entries made as Views makes its 1,000,000.
SortLog& LargeLog() {
    static SortLog log([](LogEntryList& list) {
        GenerateEntries(5 * EntryCount,
                        [&list](std::int64_t time, Duration duration, std::string_view text) {
                            AppendOrThrow(list, time, duration, text);
                        });
    });
    return log;
}

// Entries with texts of their own: each made by text(random, buffer) into a buffer of
// 200 bytes, with times and durations as in a log.
template <class MakeText>
void GenerateTexts(LogEntryList& list, MakeText text) {
    std::mt19937 random(24);
    std::int64_t time = 3'000'000;
    char buffer[200];
    for (std::size_t i = 0; i < EntryCount; ++i) {
        time += 1 + static_cast<std::int64_t>(random() % 30);
        const std::size_t size = text(random, buffer);
        AppendOrThrow(list, time,
                      Duration::FromTenThousandths(static_cast<std::int64_t>(random() % 3000)),
                      std::string_view(buffer, size));
    }
}

// Texts all different from their first bytes on: 8 to 48 bytes from "!" to code 254.
SortLog& DistinctLog() {
    static SortLog log([](LogEntryList& list) {
        GenerateTexts(list, [](std::mt19937& random, char* buffer) {
            const std::size_t size = 8 + random() % 41;
            for (std::size_t i = 0; i < size; ++i) {
                buffer[i] = static_cast<char>(0x21 + random() % (0xFF - 0x21));
            }
            return size;
        });
    });
    return log;
}

// Texts that share a path of 44 bytes and differ only in the file name after it.
SortLog& SharedPrefixLog() {
    static SortLog log([](LogEntryList& list) {
        GenerateTexts(list, [](std::mt19937& random, char* buffer) {
            const int n = std::snprintf(
                buffer, 200, "C:\\WINDOWS\\SYSTEM\\IOSUBSYS\\VOLTRACK\\DRIVERS\\%08X.VXD",
                static_cast<unsigned>(random()));
            return static_cast<std::size_t>(n);
        });
    });
    return log;
}

// Sorts the shown list of `state`, starting from `input` (restored outside the timing),
// by `column`, ascending.
void RunSort(benchmark::State& run, MainState& state, const Context& ctx,
             const std::vector<EntryRef>& input, std::int16_t column) {
    for (auto _ : run) {
        run.PauseTiming();
        state.ViewQueue.ReferToEntriesOf(state.LogQueue);
        if (state.ViewQueue.AppendReferences(input) != error::None) {
            run.SkipWithError("no memory for the order");
            break;
        }
        state.ClickedColumn = column;
        state.LastSortColumn = 0;  // so every sort is ascending
        run.ResumeTiming();
        SortByColumn(ctx);
        benchmark::DoNotOptimize(state.ViewQueue.References().data());
    }
    state.ViewQueue.ReferToEntriesOf(state.LogQueue);
    (void)state.ViewQueue.AppendReferences(state.LogQueue.References());
}

template <int Column>
void BM_SortOurs(benchmark::State& run) {
    Views& views = Shared();
    RunSort(run, views.State, views.Ctx, ShuffledOrder(), Column);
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

// The Time sort of a list already in time order, and of one in the reverse order.
void BM_SortTimeSorted(benchmark::State& run) {
    Views& views = Shared();
    RunSort(run, views.State, views.Ctx, TimeOrder(), 1);
}
void BM_SortTimeReversed(benchmark::State& run) {
    Views& views = Shared();
    RunSort(run, views.State, views.Ctx, ReverseTimeOrder(), 1);
}
// Their floor: the one pass that confirms an order, reading each entry's time through
// the store and copying its reference into an array that keeps its capacity.
void ConfirmOrderFloor(benchmark::State& run, const std::vector<EntryRef>& input) {
    const EntryStore& store = Shared().Store();
    std::vector<EntryRef> copy(input.size());
    for (auto _ : run) {
        std::size_t descents = 0;
        std::int64_t last = 0;
        for (std::size_t i = 0; i < input.size(); ++i) {
            const std::int64_t time = store.TimeAt(input[i]);
            descents += time < last ? 1 : 0;
            last = time;
            copy[i] = input[i];
        }
        benchmark::DoNotOptimize(descents);
        benchmark::DoNotOptimize(copy.data());
    }
}
void BM_SortTimeSortedFloor(benchmark::State& run) {
    ConfirmOrderFloor(run, TimeOrder());
}
void BM_SortTimeReversedFloor(benchmark::State& run) {
    ConfirmOrderFloor(run, ReverseTimeOrder());
}

// The floors of the Event sorts: a well-known fast sort of the same texts (without their
// trailing spaces), taken from the store beforehand as std::string_view, in plain byte
// order: std::sort, or a textbook multikey quicksort, whichever is the faster on that
// kind of texts (the quicksort on the log's texts and on texts all different, std::sort
// on texts sharing a long path).
// The multikey quicksort (Bentley and Sedgewick) of texts whose bytes before `depth`
// are equal: three-way partitions by the byte at depth (-1 past a text's end).
int ByteAt(std::string_view text, std::size_t depth) {
    return depth < text.size() ? static_cast<unsigned char>(text[depth]) : -1;
}
void MultikeyQuicksort(std::string_view* texts, std::size_t n, std::size_t depth) {
    while (n > 1) {
        if (n < 16) {
            std::sort(texts, texts + n, [depth](std::string_view a, std::string_view b) {
                return a.substr(std::min(depth, a.size())) < b.substr(std::min(depth, b.size()));
            });
            return;
        }
        const int a = ByteAt(texts[0], depth);
        const int b = ByteAt(texts[n / 2], depth);
        const int c = ByteAt(texts[n - 1], depth);
        const int pivot = std::max(std::min(a, b), std::min(std::max(a, b), c));
        std::size_t lt = 0;
        std::size_t i = 0;
        std::size_t gt = n;
        while (i < gt) {
            const int byte = ByteAt(texts[i], depth);
            if (byte < pivot) {
                std::swap(texts[lt++], texts[i++]);
            } else if (byte > pivot) {
                std::swap(texts[i], texts[--gt]);
            } else {
                ++i;
            }
        }
        MultikeyQuicksort(texts, lt, depth);
        if (pivot >= 0) {
            MultikeyQuicksort(texts + lt, gt - lt, depth + 1);
        }
        texts += gt;
        n -= gt;
    }
}
enum class StringSort { Std, Multikey };

template <StringSort Sort>
void StringSortFloor(benchmark::State& run, const EntryStore& store,
                     const std::vector<EntryRef>& input) {
    std::vector<std::string_view> texts(input.size());
    for (auto _ : run) {
        run.PauseTiming();
        for (std::size_t i = 0; i < input.size(); ++i) {
            texts[i] = store.Read(input[i]).Event.Trimmed();
        }
        run.ResumeTiming();
        if constexpr (Sort == StringSort::Std) {
            std::sort(texts.begin(), texts.end());
        } else {
            MultikeyQuicksort(texts.data(), texts.size(), 0);
        }
        benchmark::DoNotOptimize(texts.data());
    }
}

// The sort of a log of its own by `column`, and the floor of its Event sort.
void RunLogSort(benchmark::State& run, SortLog& log, std::int16_t column) {
    RunSort(run, log.State, log.Ctx, log.Start, column);
}
template <StringSort Sort>
void LogStringSortFloor(benchmark::State& run, SortLog& log) {
    StringSortFloor<Sort>(run, log.Store(), log.Start);
}

void BM_SortEvent(benchmark::State& run) {
    BM_SortOurs<3>(run);
}
void BM_SortEventFloor(benchmark::State& run) {
    StringSortFloor<StringSort::Multikey>(run, Shared().Store(), ShuffledOrder());
}
void BM_SortEventDistinct(benchmark::State& run) {
    RunLogSort(run, DistinctLog(), 3);
}
void BM_SortEventDistinctFloor(benchmark::State& run) {
    LogStringSortFloor<StringSort::Multikey>(run, DistinctLog());
}
void BM_SortEventSharedPrefix(benchmark::State& run) {
    RunLogSort(run, SharedPrefixLog(), 3);
}
void BM_SortEventSharedPrefixFloor(benchmark::State& run) {
    LogStringSortFloor<StringSort::Std>(run, SharedPrefixLog());
}
// The Event and Duration sorts of one list of 5,000,000 entries, from the same order.
void BM_SortEventLarge(benchmark::State& run) {
    RunLogSort(run, LargeLog(), 3);
}
void BM_SortDurationLarge(benchmark::State& run) {
    RunLogSort(run, LargeLog(), 2);
}

BENCHMARK(BM_SortTime)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortTimeFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortDuration)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortDurationFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortTimeSorted)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortTimeSortedFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortTimeReversed)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortTimeReversedFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortEvent)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortEventFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortEventDistinct)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortEventDistinctFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortEventSharedPrefix)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortEventSharedPrefixFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortEventLarge)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortDurationLarge)->Unit(benchmark::kMillisecond);
const bool sortTime = DeclareRatio("sort_time", "BM_SortTime", "BM_SortTimeFloor");
const bool sortDuration = DeclareRatio("sort_duration", "BM_SortDuration", "BM_SortDurationFloor");
const bool sortTimeSorted =
    DeclareRatio("sort_time_sorted", "BM_SortTimeSorted", "BM_SortTimeSortedFloor");
const bool sortTimeReversed =
    DeclareRatio("sort_time_reversed", "BM_SortTimeReversed", "BM_SortTimeReversedFloor");
const bool sortEvent = DeclareRatio("sort_event", "BM_SortEvent", "BM_SortEventFloor");
const bool sortEventDistinct =
    DeclareRatio("sort_event_distinct", "BM_SortEventDistinct", "BM_SortEventDistinctFloor");
const bool sortEventSharedPrefix = DeclareRatio(
    "sort_event_shared_prefix", "BM_SortEventSharedPrefix", "BM_SortEventSharedPrefixFloor");
const bool sortEventVsDuration =
    DeclareRatio("sort_event_vs_duration", "BM_SortEventLarge", "BM_SortDurationLarge");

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
