// SPDX-License-Identifier: MIT

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <numeric>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "model/LogEntry.h"
#include "model/LogEntryList.h"
#include "model/MergeSort.h"

namespace quorvane {
namespace {

LogEntry Entry(std::int64_t time, std::string_view event) {
    LogEntry entry;
    entry.Time = time;
    entry.Event.Assign(event);
    return entry;
}

TEST(LogEntryList, AppendKeepsBufferAndPutRewritesTheSameEntry) {
    LogEntryList list;
    list.Buffer = Entry(10, "first");
    ASSERT_EQ(list.Append(), error::None);
    list.Buffer = Entry(20, "second");
    ASSERT_EQ(list.Append(), error::None);
    EXPECT_EQ(list.Current(), RowNumber(2));

    // The reader's pattern: change one field of Buffer, then Put.
    list.Buffer.Duration = Duration::FromRatio(3, 2);
    ASSERT_EQ(list.Put(), error::None);
    EXPECT_EQ(list.At(RowNumber(2)).Duration, Duration::FromRatio(3, 2));
    EXPECT_EQ(list.At(RowNumber(2)).Time, 20);
    EXPECT_EQ(list.At(RowNumber(2)).Event.Trimmed(), "second");
    EXPECT_TRUE(list.At(RowNumber(1)).Duration.IsZero());
}

TEST(LogEntryList, GetOutOfRangeLeavesBuffer) {
    LogEntryList list;
    for (int i = 1; i <= 3; ++i) {
        list.Buffer = Entry(i, "e");
        ASSERT_EQ(list.Append(), error::None);
    }
    ASSERT_EQ(list.Get(RowNumber(2)), error::None);
    EXPECT_EQ(list.Buffer.Time, 2);

    // Beyond the last entry: 30, Buffer and Current unchanged.
    EXPECT_EQ(list.Get(RowNumber(4)), error::EntryNotFound);
    EXPECT_EQ(list.Buffer.Time, 2);
    EXPECT_EQ(list.Current(), RowNumber(2));

    // Position 0: 30, and no entry is current any more, so Put fails.
    EXPECT_EQ(list.Get(RowNumber(0)), error::EntryNotFound);
    EXPECT_EQ(list.Current(), RowNumber(0));
    list.Buffer.Time = 99;
    EXPECT_EQ(list.Put(), error::EntryNotFound);
    EXPECT_EQ(list.At(RowNumber(1)).Time, 1);
}

TEST(LogEntryList, ClearEmptiesButKeepsBuffer) {
    LogEntryList list;
    list.Buffer = Entry(5, "kept");
    ASSERT_EQ(list.Append(), error::None);
    list.Clear();
    EXPECT_EQ(list.Count(), 0u);
    EXPECT_EQ(list.Current(), RowNumber(0));
    EXPECT_EQ(list.Buffer.Time, 5);
    EXPECT_EQ(list.Put(), error::EntryNotFound);
}

TEST(LogEntryList, HoldsMoreEntriesThanABlockAndAppendsAfterASort) {
    LogEntryList list;
    const int count = 70'000;  // several storage blocks, and more than 32,767 rows
    for (int i = 0; i < count; ++i) {
        list.Buffer.Time = count - i;
        ASSERT_EQ(list.Append(), error::None);
    }
    EXPECT_EQ(list.SortByNumber<false>([](const EntryStore& store, EntryRef ref) {
        return static_cast<std::uint64_t>(store.TimeAt(ref));
    }),
              error::None);
    EXPECT_EQ(list.At(RowNumber(1)).Time, 1);
    EXPECT_EQ(list.At(RowNumber(count)).Time, count);

    list.Buffer.Time = 0;
    ASSERT_EQ(list.Append(), error::None);  // always at the end, also after a sort
    EXPECT_EQ(list.At(RowNumber(count + 1)).Time, 0);
    EXPECT_EQ(list.Current(), RowNumber(count + 1));
}

// After a refill with fewer entries, KeepCapacityFor gives back the order array's capacity beyond
// what is asked and the blocks that hold no entry; it never grows a list's capacity, and a
// list that shares its entries with another leaves their blocks alone.
TEST(LogEntryList, KeepCapacityForGivesBackOnlyWhatIsNotNeeded) {
    const std::string text(100, 'x');
    LogEntryList log;
    const auto fill = [&](int count) {
        for (int i = 0; i < count; ++i) {
            ASSERT_EQ(log.AppendText(i + 1, true, text, {}), error::None);
        }
    };
    fill(100'000);  // about five blocks of entries
    const std::size_t full = log.Entries().Capacity();
    ASSERT_GE(full, 4 * EntryStore::BlockBytes);
    log.ClearKeepingMemory();
    fill(1000);
    ASSERT_GE(log.References().capacity(), 100'000u);

    {
        LogEntryList view;
        view.ReferToEntriesOf(log);
        ASSERT_EQ(view.AppendReferences(log.References()), error::None);
        view.KeepCapacityFor(0);
        EXPECT_EQ(log.Entries().Capacity(), full);  // the view leaves the log's blocks alone
        EXPECT_GE(view.References().capacity(), 1000u);
        EXPECT_EQ(view.At(RowNumber(1000)).Event.Trimmed(), text);
    }

    log.KeepCapacityFor(2000);
    EXPECT_EQ(log.Entries().Capacity(), EntryStore::BlockBytes);
    EXPECT_GE(log.References().capacity(), 2000u);
    EXPECT_LE(log.References().capacity(), 2000u + 4096u);
    EXPECT_EQ(log.Count(), 1000u);
    EXPECT_EQ(log.At(RowNumber(1000)).Time, 1000);
    EXPECT_EQ(log.At(RowNumber(1000)).Event.Trimmed(), text);

    LogEntryList empty;
    empty.KeepCapacityFor(100'000);
    EXPECT_EQ(empty.References().capacity(), 0u);
    EXPECT_EQ(empty.Entries().Capacity(), 0u);
}

// A list of `count` entries with times 10, 20, ... and Buffer and Current left at row 1.
void Fill(LogEntryList& list, int count) {
    for (int i = 1; i <= count; ++i) {
        list.Buffer = LogEntry{};
        list.Buffer.Time = 10 * i;
        list.Buffer.Event.Assign(i % 2 == 0 ? std::string_view("even") : "odd");
        ASSERT_EQ(list.Append(), error::None);
    }
    ASSERT_EQ(list.Get(RowNumber(1)), error::None);
}

// A list that shows every entry of another shares its order array until one of the two
// changes its order; then that one takes a copy, and the other stays as it was.
TEST(LogEntryList, ShowAllOfSharesTheOrderUntilEitherChangesIt) {
    const auto times = [](const LogEntryList& list) {
        std::vector<std::int64_t> shown;
        for (std::size_t row = 1; row <= list.Count(); ++row) {
            shown.push_back(list.At(RowNumber(static_cast<std::int64_t>(row))).Time);
        }
        return shown;
    };
    const std::vector<std::int64_t> inLogOrder = {10, 20, 30, 40};
    LogEntryList log;
    Fill(log, 4);
    // What each change does to the shown list, and what the log still shows after it.
    struct Case {
        const char* name;
        std::function<void(LogEntryList& log, LogEntryList& view)> change;
        std::vector<std::int64_t> view;
        std::vector<std::int64_t> log;
    };
    const Case cases[] = {
        {"the view sorted by a key",
         [](LogEntryList&, LogEntryList& view) {
             struct Key {
                 std::int64_t time;
                 EntryRef ref;
             };
             ASSERT_EQ(view.SortByKey(
                           [](const EntryStore& store, EntryRef ref) {
                               return Key{-store.TimeAt(ref), ref};
                           },
                           [](const Key& a, const Key& b) { return a.time < b.time; }),
                       error::None);
         },
         {40, 30, 20, 10},
         inLogOrder},
        {"the view sorted by its texts",
         [](LogEntryList&, LogEntryList& view) {
             ASSERT_EQ(view.SortByText<false>([](const EntryView& entry) {
                 return static_cast<std::uint64_t>(entry.Time);
             }),
                       error::None);
         },
         {20, 40, 10, 30},
         inLogOrder},
        {"the view sorted by a number, from the largest",
         [](LogEntryList&, LogEntryList& view) {
             ASSERT_EQ(view.SortByNumber<true>([](const EntryStore& store, EntryRef ref) {
                 return static_cast<std::uint64_t>(store.TimeAt(ref));
             }),
                       error::None);
         },
         {40, 30, 20, 10},
         inLogOrder},
        {"an entry of the view rewritten",
         [](LogEntryList&, LogEntryList& view) {
             ASSERT_EQ(view.Get(RowNumber(2)), error::None);
             view.Buffer.Time = 25;
             ASSERT_EQ(view.Put(), error::None);
         },
         {10, 25, 30, 40},
         inLogOrder},
        {"an entry added to the view",
         [](LogEntryList& shared, LogEntryList& view) {
             ASSERT_EQ(view.AppendReference(shared.References()[0]), error::None);
         },
         {10, 20, 30, 40, 10},
         inLogOrder},
        {"an entry added to the log",
         [](LogEntryList& shared, LogEntryList&) {
             shared.Buffer.Time = 50;
             ASSERT_EQ(shared.Append(), error::None);
         },
         inLogOrder,
         {10, 20, 30, 40, 50}},
        {"the view emptied",
         [](LogEntryList&, LogEntryList& view) { view.ClearKeepingMemory(); },
         {},
         inLogOrder},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogEntryList copy;
        copy.ShowAllOf(log);  // a log of its own for the case, sharing the entries
        LogEntryList view;
        view.ShowAllOf(copy);
        EXPECT_EQ(view.References().data(), copy.References().data());
        EXPECT_EQ(view.Current(), RowNumber());
        c.change(copy, view);
        EXPECT_EQ(times(view), c.view);
        EXPECT_EQ(times(copy), c.log);
        EXPECT_EQ(times(log), inLogOrder);
    }
}

// A sort that finds the shown list already in order changes nothing, so the list keeps
// sharing the log's order array instead of taking a copy of it.
TEST(LogEntryList, ASortOfASharedListInOrderKeepsSharingTheOrder) {
    LogEntryList log;
    Fill(log, 4);
    struct Key {
        std::int64_t time;
        EntryRef ref;
    };
    const std::function<int(LogEntryList&)> sorts[] = {
        [](LogEntryList& view) {
            return view.SortByNumber<false>([](const EntryStore& store, EntryRef ref) {
                return static_cast<std::uint64_t>(store.TimeAt(ref));
            });
        },
        [](LogEntryList& view) {
            return view.SortByKey(
                [](const EntryStore& store, EntryRef ref) {
                    return Key{store.TimeAt(ref), ref};
                },
                [](const Key& a, const Key& b) { return a.time < b.time; });
        },
    };
    for (const auto& sort : sorts) {
        LogEntryList view;
        view.ShowAllOf(log);
        ASSERT_EQ(sort(view), error::None);
        EXPECT_EQ(view.References().data(), log.References().data());
    }
}

// A copy, made or assigned, has the list's Buffer and Current and shares its order array,
// as ShowAllOf does; a copy that then changes its order leaves the original as it was.
TEST(LogEntryList, ACopySharesTheOrderAndKeepsBufferAndCurrent) {
    LogEntryList list;
    Fill(list, 3);
    ASSERT_EQ(list.Get(RowNumber(2)), error::None);
    LogEntryList made(list);
    LogEntryList assigned;
    Fill(assigned, 1);
    assigned = list;
    for (LogEntryList* copy : {&made, &assigned}) {
        EXPECT_EQ(copy->References().data(), list.References().data());
        EXPECT_EQ(copy->Current(), RowNumber(2));
        EXPECT_EQ(copy->Buffer.Time, 20);
        ASSERT_EQ(copy->SortByNumber<true>([](const EntryStore& store, EntryRef ref) {
            return static_cast<std::uint64_t>(store.TimeAt(ref));
        }),
                  error::None);
        EXPECT_EQ(copy->At(RowNumber(1)).Time, 30);
        EXPECT_EQ(list.At(RowNumber(1)).Time, 10);
    }
}

TEST(InPlaceReading, LeavesBufferAndCurrentAtTheLastRowReadWhenItEnds) {
    LogEntryList list;
    Fill(list, 5);
    {
        InPlaceReading rows(list);
        EXPECT_EQ(rows.At(RowNumber(4)).Time, 40);
        EXPECT_EQ(rows.At(RowNumber(3)).Time, 30);
        // Reading in place does not move them on the way.
        EXPECT_EQ(list.Current(), RowNumber(1));
        EXPECT_EQ(list.Buffer.Time, 10);
    }
    EXPECT_EQ(list.Current(), RowNumber(3));
    EXPECT_EQ(list.Buffer.Time, 30);
    EXPECT_EQ(list.Buffer.Event.Trimmed(), "odd");
}

TEST(InPlaceReading, WithNoRowReadLeavesBothAsTheyWere) {
    LogEntryList list;
    Fill(list, 3);
    list.Buffer.Time = 999;  // a Buffer that differs from every entry
    {
        const InPlaceReading rows(list);
        EXPECT_EQ(rows.References().size(), 3u);
    }
    EXPECT_EQ(list.Current(), RowNumber(1));
    EXPECT_EQ(list.Buffer.Time, 999);
}

TEST(InPlaceReading, ACallerThatReadsTheReferencesSaysHowFarItRead) {
    LogEntryList list;
    Fill(list, 4);
    InPlaceReading rows(list);
    std::int64_t evens = 0;
    for (const EntryRef ref : rows.References()) {
        evens += rows.Entries().Read(ref).Event.Trimmed() == "even" ? 1 : 0;
    }
    EXPECT_EQ(evens, 2);
    rows.ReadUpTo(RowNumber(4));
    rows.End();
    EXPECT_EQ(list.Current(), RowNumber(4));
    EXPECT_EQ(list.Buffer.Time, 40);

    // End has done its work once: a Buffer changed afterwards is not overwritten again
    // when the reading goes out of scope.
    list.Buffer.Time = 7;
    rows.End();
    EXPECT_EQ(list.Buffer.Time, 7);
}

TEST(MergeSort, IsStableAndAgreesWithStdStableSort) {
    std::mt19937 random(7);
    for (const std::size_t size : {0u, 1u, 2u, 15u, 16u, 17u, 100u, 1000u, 4099u}) {
        // Pairs of (key, original position); few distinct keys give many ties.
        std::vector<std::pair<int, std::size_t>> items(size);
        for (std::size_t i = 0; i < size; ++i) {
            items[i] = {static_cast<int>(random() % 7), i};
        }
        auto expected = items;
        const auto byKey = [](const auto& a, const auto& b) { return a.first < b.first; };
        std::stable_sort(expected.begin(), expected.end(), byKey);
        EXPECT_TRUE(StableMergeSort(items, byKey));
        EXPECT_EQ(items, expected) << size;

        const auto byKeyDescending = [](const auto& a, const auto& b) { return b.first < a.first; };
        std::stable_sort(expected.begin(), expected.end(), byKeyDescending);
        EXPECT_TRUE(StableMergeSort(items, byKeyDescending));
        EXPECT_EQ(items, expected) << size << " descending";
    }
}

TEST(MergeSort, AdaptiveSortAgreesWithStdStableSortOnRunsOfEveryKind) {
    std::mt19937 random(11);
    // The key of item i of n: in order, in reverse order, long runs of each, or random;
    // with ties throughout, so that equal items must keep their order.
    const std::vector<std::function<int(std::size_t, std::size_t)>> keys = {
        [](std::size_t i, std::size_t) { return static_cast<int>(i / 4); },
        [](std::size_t i, std::size_t n) { return static_cast<int>((n - i) / 4); },
        [](std::size_t i, std::size_t) {
            return static_cast<int>(i / 100 % 2 == 0 ? i % 100 / 3 : 100 - i % 100 / 3);
        },
        [&random](std::size_t i, std::size_t) {
            return random() % 64 == 0 ? static_cast<int>(random() % 1000) : static_cast<int>(i);
        },
        [&random](std::size_t, std::size_t) { return static_cast<int>(random() % 7); },
    };
    for (std::size_t kind = 0; kind < keys.size(); ++kind) {
        for (const std::size_t size : {0u, 1u, 2u, 3u, 33u, 1000u, 5000u}) {
            std::vector<std::pair<int, std::size_t>> items(size);
            for (std::size_t i = 0; i < size; ++i) {
                items[i] = {keys[kind](i, size), i};
            }
            const auto byKey = [](const auto& a, const auto& b) { return a.first < b.first; };
            auto expected = items;
            std::stable_sort(expected.begin(), expected.end(), byKey);
            EXPECT_TRUE(AdaptiveMergeSort(items.data(), items.size(), byKey));
            EXPECT_EQ(items, expected) << "kind " << kind << ", " << size << " items";
        }
    }
}

}  // namespace
}  // namespace quorvane
