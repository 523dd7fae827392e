// SPDX-License-Identifier: MIT

// The rebuild and the sort when ViewQueue cannot get the memory they need: a child
// process runs them under a limit on its address space.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/AddressSpace.h"
#include "support/ViewsFixture.h"
#include "views/ApplyFilters.h"
#include "views/SortByColumn.h"

namespace quorvane {
namespace {

using test::ChildChecks;
using test::Entry;

constexpr int EntryCount = 600'000;
constexpr int FailureEvery = 10'000;
// Less than the references of all the entries alone (4 bytes each), and more than a few
// hundred entries need.
constexpr std::size_t Headroom = std::size_t{3} << 19;

class ViewsMemoryTest : public test::ViewsTest {
  protected:
    test::RoomyWindow roomy;
    Context roomyCtx = ContextWith(roomy);

    ViewsMemoryTest() { roomy.List = &state.ViewQueue; }

    void SetUp() override {
        if (!test::AddressSpaceLimitUsable) {
            GTEST_SKIP() << "the address space limit does not work under AddressSanitizer";
        }
    }

    // The time of entry i (from 0): falling, with each two neighbours swapped, so that
    // no sort finds the entries already in order or in reverse order.
    static std::int64_t TimeOf(std::int64_t i) { return EntryCount - (i ^ 1); }

    // Entries with those times; every `failureEvery`-th one mentions a failure.
    template <class List>
    static void Fill(List& list, int failureEvery = FailureEvery) {
        for (int i = 0; i < EntryCount; ++i) {
            list.Buffer = Entry(TimeOf(i), 0, i % failureEvery == 0 ? "LoadFailed" : "LoadOK");
            list.Buffer.Event.data()[0] = static_cast<char>('A' + i % 26);
            ASSERT_EQ(list.Append(), error::None);
        }
    }
};

// A filtered view that cannot hold the entries that pass keeps the first of them, in log
// order, and the user is told once. A filtered view that fits is built in full under the
// same limit, although the capacity for every entry could not be had; and without filters
// the view shares the log's order, so it shows every entry whatever the limit.
TEST_F(ViewsMemoryTest, ARebuildWithoutMemoryKeepsTheFirstEntriesAndTellsOnce) {
    enum class Rebuild { OnlyFailures, FewFailures, NoFilter };
    // The rebuild that runs out first, while the heap has no room given back by a log
    // before.
    for (const Rebuild rebuild : {Rebuild::OnlyFailures, Rebuild::FewFailures, Rebuild::NoFilter}) {
        if (rebuild != Rebuild::NoFilter) {
            state.LogQueue.Clear();
            Fill(state.LogQueue, rebuild == Rebuild::OnlyFailures ? 1 : FailureEvery);
        }
        const auto rebuildUnderLimit = [&] {
            state.ShowFailures = rebuild == Rebuild::NoFilter ? 0 : 1;
            ChildChecks checks;
            test::LimitAddressSpace(Headroom);
            ApplyFilters(roomyCtx);
            const LogEntryList& view = state.ViewQueue;
            if (rebuild == Rebuild::FewFailures) {
                checks.Expect(roomy.StopMessages.empty(), "no box");
                checks.Expect(view.Count() == EntryCount / FailureEvery, "every failure shown");
            } else {
                if (rebuild == Rebuild::NoFilter) {
                    checks.Expect(roomy.StopMessages.empty(), "no box");
                    checks.Expect(view.Count() == EntryCount, "every entry shown");
                } else {
                    checks.Expect(
                        roomy.StopMessages == std::vector<std::string>{"Insufficient Memory"},
                        "one StopBox, Insufficient Memory");
                    checks.Expect(view.Count() > 0 && view.Count() < EntryCount, "a part shown");
                }
                for (std::size_t row = 1; row <= view.Count(); ++row) {
                    const RowNumber at(static_cast<std::int64_t>(row));
                    const LogEntry& shown = view.At(at);
                    const LogEntry& logged = state.LogQueue.At(at);
                    if (shown.Time != logged.Time || shown.Event != logged.Event) {
                        checks.Expect(false, "row " + std::to_string(row) + " is log entry");
                        break;
                    }
                }
            }
            checks.Expect(roomy.ViewChanges == 1, "the list shown again");
            checks.Expect(roomy.Selected == RowNumber(1), "row 1 selected");
            checks.Exit();
        };
        EXPECT_EXIT(rebuildUnderLimit(), ::testing::ExitedWithCode(0), "")
            << static_cast<int>(rebuild);
    }
}

// The sort cannot get its scratch array: the order and the direction stay as they were,
// and the user is told once. With the memory back, the same heading sorts ascending.
TEST_F(ViewsMemoryTest, ASortWithoutMemoryLeavesTheOrderAndTellsOnce) {
    Fill(state.ViewQueue);
    const auto sortUnderLimit = [&] {
        ChildChecks checks;
        state.ClickedColumn = 1;
        test::LimitAddressSpace(Headroom);
        SortByColumn(roomyCtx);
        checks.Expect(roomy.StopMessages == std::vector<std::string>{"Insufficient Memory"},
                      "one StopBox, Insufficient Memory");
        const LogEntryList& view = state.ViewQueue;
        bool unchanged = view.Count() == EntryCount;
        for (std::size_t row = 1; unchanged && row <= view.Count(); ++row) {
            unchanged = view.At(RowNumber(static_cast<std::int64_t>(row))).Time ==
                        TimeOf(static_cast<std::int64_t>(row) - 1);
        }
        checks.Expect(unchanged, "the order as it was");
        checks.Expect(state.SortDescending == 0 && state.LastSortColumn == 0, "direction kept");
        checks.Expect(roomy.Cursors.back() == ProgramCursor::Cleared, "cursor cleared");

        SortByColumn(roomyCtx);  // the box gave the memory back
        checks.Expect(view.At(RowNumber(1)).Time == 1 && state.SortDescending == 0,
                      "then sorted ascending");
        checks.Exit();
    };
    EXPECT_EXIT(sortUnderLimit(), ::testing::ExitedWithCode(0), "");
}

// A list in reverse order needs no memory for its sort: it is reversed in place, with
// equal entries kept in their order, under the same limit.
TEST_F(ViewsMemoryTest, AListInReverseOrderIsSortedInPlaceWithoutMemory) {
    for (int i = 0; i < EntryCount; ++i) {
        // Falling times, every two entries equal.
        state.ViewQueue.Buffer = Entry(EntryCount - i / 2, 0, i % 2 == 0 ? "first" : "second");
        ASSERT_EQ(state.ViewQueue.Append(), error::None);
    }
    const auto sortUnderLimit = [&] {
        ChildChecks checks;
        state.ClickedColumn = 1;
        test::LimitAddressSpace(Headroom);
        SortByColumn(roomyCtx);
        checks.Expect(roomy.StopMessages.empty(), "no box");
        const LogEntryList& view = state.ViewQueue;
        bool sorted = view.Count() == EntryCount;
        for (std::size_t row = 1; sorted && row <= view.Count(); ++row) {
            const EntryView entry = view.At(RowNumber(static_cast<std::int64_t>(row)));
            sorted = entry.Time == EntryCount / 2 + static_cast<std::int64_t>(row + 1) / 2 &&
                     entry.Event.Trimmed() == (row % 2 == 1 ? "first" : "second");
        }
        checks.Expect(sorted, "in order, equal times as they were");
        checks.Exit();
    };
    EXPECT_EXIT(sortUnderLimit(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace quorvane
