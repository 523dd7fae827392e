#include <gtest/gtest.h>

#include <cstdint>
#include <string_view>

#include "model/LogEntry.h"
#include "model/LogEntryList.h"

namespace quorvane {
namespace {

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

}  // namespace
}  // namespace quorvane
