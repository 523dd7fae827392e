// SPDX-License-Identifier: MIT

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "model/EntryStore.h"
#include "model/LogEntryList.h"
#include "support/Entries.h"

namespace quorvane {
namespace {

using test::Entry;

// Every byte value once, spaces inside the text included, and no trailing space.
std::string TextOf(std::size_t length, int seed) {
    std::string text(length, ' ');
    for (std::size_t i = 0; i < length; ++i) {
        text[i] = static_cast<char>((seed + static_cast<int>(i) * 37) & 0xFF);
    }
    if (length > 0 && text.back() == ' ') {
        text.back() = 'x';
    }
    return text;
}

TEST(EntryStore, KeepsEveryValueAcrossBothFormsAndBlocks) {
    const std::vector<std::int64_t> times = {
        0,       1,  8'640'000,      (1 << 24) - 1, 1 << 24, (1 << 25) - 1,
        1 << 25, -1, 11'930'000'000, INT64_MIN};
    const std::vector<std::int64_t> durations = {0,     1,      8191,        8192,        -8192,
                                                 -8193, 55'556, 999'999'999, -999'999'999};
    const std::vector<std::size_t> lengths = {0, 1, 15, 16, 17, 199, 200};
    struct Stored {
        EntryRef Ref;
        std::int64_t Time;
        Duration Length;
        std::string Text;
        bool Timed;
    };
    EntryStore store;
    std::vector<Stored> stored;
    // Enough rounds of every combination to fill more than one block.
    for (int round = 0; round < 80; ++round) {
        for (const std::int64_t time : times) {
            for (const std::int64_t d : durations) {
                for (const std::size_t length : lengths) {
                    const std::string text = TextOf(length, round + static_cast<int>(d));
                    const bool timed = (round + static_cast<int>(length)) % 2 == 1;
                    EntryRef ref = 0;
                    ASSERT_TRUE(
                        store.Add(time, Duration::FromTenThousandths(d), timed, text, {}, ref));
                    stored.push_back({ref, time, Duration::FromTenThousandths(d), text, timed});
                }
            }
        }
    }
    ASSERT_GT(store.Capacity(), EntryStore::BlockBytes);
    for (const Stored& s : stored) {
        const EntryView view = store.Read(s.Ref);
        ASSERT_EQ(view.Time, s.Time);
        ASSERT_EQ(view.Duration, s.Length);
        ASSERT_EQ(view.Event.Trimmed(), s.Text);
        ASSERT_EQ(view.Timed, s.Timed);
        ASSERT_EQ(store.TimeAt(s.Ref), s.Time);
        ASSERT_EQ(store.DurationAt(s.Ref), s.Length);
        // The padded record is the text padded to 200 characters.
        const LogEntry padded = view;
        ASSERT_EQ(padded.Event, EventField(s.Text));
        ASSERT_EQ(padded.Timed, s.Timed);
    }
}

TEST(EntryStore, RewritesInPlaceOnlyWhatFitsTheEntrysRoom) {
    EntryStore store;
    EntryRef narrow = 0;
    EntryRef wide = 0;
    ASSERT_TRUE(store.Add(100, Duration(), "twelve bytes", narrow));
    ASSERT_TRUE(store.Add(1 << 25, Duration(), "wide", wide));

    struct Case {
        EntryRef* Ref;
        std::int64_t Time;
        std::int64_t Duration;
        std::string Text;
        bool Fits;
    };
    const std::vector<Case> cases = {
        {&narrow, 200, 8191, "shorter", true},   {&narrow, 200, 0, "longer than twelve", false},
        {&narrow, 1 << 24, 0, "time", false},     // the time needs the wide form
        {&narrow, 200, 8192, "duration", false},  // so does the duration
        {&wide, -5, 999'999'999, "wide", true},   // the wide form takes any values
    };
    for (const Case& c : cases) {
        const EntryView before = store.Read(*c.Ref);
        const std::string text(before.Event.Trimmed());
        const bool fits = store.RewriteInPlace(
            *c.Ref, c.Time, Duration::FromTenThousandths(c.Duration), true, c.Text);
        EXPECT_EQ(fits, c.Fits) << c.Text;
        const EntryView after = store.Read(*c.Ref);
        EXPECT_EQ(after.Timed, fits || before.Timed) << c.Text;  // rewritten timed
        if (fits) {
            EXPECT_EQ(after.Time, c.Time);
            EXPECT_EQ(after.Duration, Duration::FromTenThousandths(c.Duration));
            EXPECT_EQ(after.Event.Trimmed(), c.Text);
        } else {
            EXPECT_EQ(after.Time, before.Time) << c.Text;
            EXPECT_EQ(after.Event.Trimmed(), text) << c.Text;
        }
    }
    // A duration alone: in place within the narrow range, refused beyond it.
    EXPECT_TRUE(store.RewriteDurationInPlace(narrow, Duration::FromTenThousandths(-8192)));
    EXPECT_EQ(store.DurationAt(narrow), Duration::FromTenThousandths(-8192));
    EXPECT_FALSE(store.RewriteDurationInPlace(narrow, Duration::FromTenThousandths(-8193)));
    EXPECT_EQ(store.DurationAt(narrow), Duration::FromTenThousandths(-8192));
    EXPECT_EQ(store.TimeAt(narrow), 200);
}

// A log whose times run on beyond the 46 hours of the narrow form keeps it: a block
// whose first entry lies beyond them counts its times from that time, rounded down to a
// multiple of 2^24. Each value reads back as stored, and a time below the block's base
// needs the wide form.
TEST(EntryStore, TimesBeyondTheNarrowRangeKeepTheNarrowFormFromTheNextBlockOn) {
    constexpr std::int64_t Start = (std::int64_t{1} << 24) - 1000;
    constexpr int Count = 300'000;  // three blocks and more of entries of 6 + 4 bytes
    EntryStore store;
    std::vector<EntryRef> refs;
    for (int i = 0; i < Count; ++i) {
        EntryRef ref = 0;
        ASSERT_TRUE(store.Add(Start + 10 * i, Duration::FromTenThousandths(i % 8192), i % 2 == 0,
                              "text", {}, ref));
        refs.push_back(ref);
    }
    for (int i = 0; i < Count; ++i) {
        const EntryView entry = store.Read(refs[static_cast<std::size_t>(i)]);
        ASSERT_EQ(entry.Time, Start + 10 * i) << i;
        ASSERT_EQ(store.TimeAt(refs[static_cast<std::size_t>(i)]), Start + 10 * i) << i;
        ASSERT_EQ(entry.Duration, Duration::FromTenThousandths(i % 8192)) << i;
        ASSERT_EQ(entry.Timed, i % 2 == 0) << i;
        ASSERT_EQ(entry.Event.Trimmed(), "text") << i;
    }
    // Only the first block's entries beyond its 46 hours took the wide form (15 + 4
    // bytes), about 110,000 of them: the rest fill one more block at 10 bytes each, where
    // 300,000 entries of 19 bytes would take three.
    EXPECT_EQ(store.Capacity(), 2 * EntryStore::BlockBytes);

    // The last entry's block counts from above the narrow range: a time below its base
    // does not fit in place, one above it does.
    const EntryRef last = refs.back();
    EXPECT_FALSE(store.RewriteInPlace(last, 5, Duration(), true, "text"));
    EXPECT_TRUE(store.RewriteInPlace(last, Start + 10 * Count, Duration(), true, "text"));
    EXPECT_EQ(store.TimeAt(last), Start + 10 * Count);
}

// The entry added last has its duration rewritten without its field being read back:
// whatever was written to it since must still count.
TEST(EntryStore, ADurationRewrittenIntoTheLastEntryKeepsWhatElseItHolds) {
    constexpr std::int64_t HighTime = (1 << 24) - 5;  // the highest bits of the narrow time
    const auto d = [](std::int32_t value) { return Duration::FromTenThousandths(value); };
    EntryStore store;
    EntryRef first = 0;
    EntryRef ref = 0;
    ASSERT_TRUE(store.Add(HighTime, Duration(), true, "first", {}, first));
    ASSERT_TRUE(store.Add(HighTime, Duration(), true, "last", {}, ref));
    ASSERT_TRUE(store.RewriteDurationInPlace(ref, d(-7)));
    ASSERT_TRUE(store.RewriteDurationInPlace(ref, d(8191)));
    EXPECT_EQ(store.Read(ref).Time, HighTime);
    EXPECT_EQ(store.Read(ref).Duration, d(8191));
    EXPECT_TRUE(store.Read(ref).Timed);

    // Rewritten whole untimed (the other value of the field's flag), then its duration
    // alone.
    ASSERT_TRUE(store.RewriteInPlace(ref, 9, d(3), false, "la"));
    ASSERT_TRUE(store.RewriteDurationInPlace(ref, d(4)));
    EXPECT_EQ(store.Read(ref).Time, 9);
    EXPECT_EQ(store.Read(ref).Event.Trimmed(), "la");
    EXPECT_EQ(store.Read(ref).Duration, d(4));
    EXPECT_FALSE(store.Read(ref).Timed);

    // Taken back and its space given to a wide entry, whose duration takes any value.
    store.TakeBackLast(ref);
    EntryRef wide = 0;
    ASSERT_TRUE(store.Add(-1, Duration(), true, "wide", {}, wide));
    ASSERT_EQ(wide, ref);
    ASSERT_TRUE(store.RewriteDurationInPlace(wide, d(-999'999)));
    EXPECT_EQ(store.Read(wide).Time, -1);
    EXPECT_EQ(store.Read(wide).Duration, d(-999'999));
    EXPECT_TRUE(store.Read(wide).Timed);
    // An earlier entry, read from its place.
    ASSERT_TRUE(store.RewriteDurationInPlace(first, d(-1)));
    EXPECT_EQ(store.Read(first).Time, HighTime);
    EXPECT_EQ(store.Read(first).Duration, d(-1));
    EXPECT_TRUE(store.Read(first).Timed);
}

std::string EventAt(const LogEntryList& list, std::int64_t row) {
    return std::string(list.At(RowNumber(row)).Event.Trimmed());
}

// Two lists sharing entries: writing to either never changes what the other holds.
TEST(SharedEntries, PutThroughEitherListLeavesTheOtherAsItWas) {
    LogEntryList log;
    for (int i = 1; i <= 3; ++i) {
        ASSERT_EQ(log.AppendCopy(Entry(i, 0, "entry " + std::to_string(i))), error::None);
    }
    LogEntryList view;
    view.ReferToEntriesOf(log);
    for (const EntryRef ref : log.References()) {
        ASSERT_EQ(view.AppendReference(ref), error::None);
    }
    EXPECT_EQ(view.Current(), RowNumber(3));

    // Through the view: its entry 2 changes, the log's does not.
    ASSERT_EQ(view.Get(RowNumber(2)), error::None);
    view.Buffer.Event.Assign("x");  // shorter: would fit where the entry lies
    ASSERT_EQ(view.Put(), error::None);
    EXPECT_EQ(EventAt(view, 2), "x");
    EXPECT_EQ(EventAt(log, 2), "entry 2");

    // Through the log, duration alone and the whole entry: the view keeps its values.
    ASSERT_EQ(log.Get(RowNumber(3)), error::None);
    log.Buffer.Duration = Duration::FromTenThousandths(10);
    ASSERT_EQ(log.PutDuration(), error::None);
    log.Buffer.Time = 99;
    ASSERT_EQ(log.Put(), error::None);
    EXPECT_EQ(log.At(RowNumber(3)).Duration, Duration::FromTenThousandths(10));
    EXPECT_EQ(log.At(RowNumber(3)).Time, 99);
    EXPECT_TRUE(view.At(RowNumber(3)).Duration.IsZero());
    EXPECT_EQ(view.At(RowNumber(3)).Time, 3);

    // The log emptied, even keeping its memory: the view still reads its entries.
    log.ClearKeepingMemory();
    ASSERT_EQ(log.AppendCopy(Entry(7, 0, "a new read")), error::None);
    EXPECT_EQ(EventAt(view, 1), "entry 1");
    EXPECT_EQ(EventAt(view, 3), "entry 3");
    log.Clear();
    EXPECT_EQ(EventAt(view, 1), "entry 1");
}

TEST(SharedEntries, PutOfValuesThatDoNotFitKeepsTheEntrysRow) {
    LogEntryList list;
    LogEntry timed = Entry(1, 0, "a");
    timed.Timed = true;
    ASSERT_EQ(list.AppendCopy(timed), error::None);
    ASSERT_EQ(list.AppendCopy(Entry(2, 0, "b")), error::None);
    // A longer text and a duration beyond the narrow form, on the first entry.
    ASSERT_EQ(list.Get(RowNumber(1)), error::None);
    list.Buffer.Duration = Duration::FromTenThousandths(20'000);
    ASSERT_EQ(list.PutDuration(), error::None);
    list.Buffer.Event.Assign(std::string(200, 'L'));
    ASSERT_EQ(list.Put(), error::None);
    EXPECT_EQ(list.Count(), 2u);
    EXPECT_EQ(list.At(RowNumber(1)).Duration, Duration::FromTenThousandths(20'000));
    EXPECT_EQ(EventAt(list, 1), std::string(200, 'L'));
    EXPECT_EQ(EventAt(list, 2), "b");
    // Stored anew, the entry is still the timed one.
    EXPECT_TRUE(list.At(RowNumber(1)).Timed);
    EXPECT_FALSE(list.At(RowNumber(2)).Timed);
}

TEST(SharedEntries, RefillingKeepsTheMemoryItHas) {
    LogEntryList list;
    const auto fill = [&list] {
        for (int i = 0; i < 30'000; ++i) {
            ASSERT_EQ(list.AppendCopy(Entry(i, 0, std::string(60, 'e'))), error::None);
        }
    };
    fill();
    const std::size_t blocks = list.Entries().Capacity();
    const EntryRef* order = list.References().data();
    list.ClearKeepingMemory();
    fill();
    EXPECT_EQ(list.Entries().Capacity(), blocks);
    EXPECT_EQ(list.References().data(), order);
    EXPECT_EQ(list.At(RowNumber(30'000)).Time, 29'999);
}

}  // namespace
}  // namespace quorvane
