// SPDX-License-Identifier: MIT

// What the lists hold after a read and the rebuild that follows it: a log read after a
// much larger one keeps only the memory it needs, and capacity for one rebuild of the shown
// list.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "bootlog/ReadLog.h"
#include "support/ReadLogFixture.h"
#include "views/ApplyFilters.h"

namespace quorvane::test {
namespace {

// A log of `lines` timed lines, each of about 30 bytes.
std::string LogOfLines(int lines) {
    std::string log;
    log.reserve(static_cast<std::size_t>(lines) * 32);
    char line[64];
    for (int i = 0; i < lines; ++i) {
        std::snprintf(line, sizeof line, "[%08X] Loading step %d\r\n", i * 16, i);
        log += line;
    }
    return log;
}

class ReadAgainCapacity : public ReaderFixture {
  protected:
    void ReadAndShow(const std::string& log) {
        WriteLog(log);
        ReadLog(ctx);
        ApplyFilters(ctx);
    }
};

TEST_F(ReadAgainCapacity, ASmallLogAfterALargeOneGivesBackWhatItDoesNotNeed) {
    constexpr int Large = 400'000;
    constexpr int Small = 20'000;
    ReadAndShow(LogOfLines(Large));
    ASSERT_EQ(state.LogQueue.Count(), static_cast<std::size_t>(Large));
    ASSERT_EQ(state.ViewQueue.Count(), static_cast<std::size_t>(Large));
    const std::size_t largeStore = state.LogQueue.Entries().Capacity();
    ASSERT_GE(largeStore, 4 * EntryStore::BlockBytes);

    WriteLog(LogOfLines(Small));
    ReadLog(ctx);
    ASSERT_EQ(state.LogQueue.Count(), static_cast<std::size_t>(Small));
    // Capacity for the entries read and a little more, not for the large log's.
    const std::size_t most = Small + Small / 4;
    EXPECT_EQ(state.LogQueue.Entries().Capacity(), EntryStore::BlockBytes);
    EXPECT_GE(state.LogQueue.References().capacity(), static_cast<std::size_t>(Small));
    EXPECT_LE(state.LogQueue.References().capacity(), most);
    // The shown list keeps capacity for one rebuild of every entry, which then takes it.
    const std::vector<EntryRef>& shown = state.ViewQueue.References();
    EXPECT_GE(shown.capacity(), static_cast<std::size_t>(Small));
    EXPECT_LE(shown.capacity(), most);
    const EntryRef* array = shown.data();
    ApplyFilters(ctx);
    EXPECT_EQ(state.ViewQueue.Count(), static_cast<std::size_t>(Small));
    EXPECT_EQ(state.ViewQueue.References().data(), array);
    EXPECT_EQ(state.ViewQueue.At(RowNumber(Small)).Event.Trimmed(),
              " Loading step " + std::to_string(Small - 1));

    // Reading the large log again takes the memory it needs once more.
    ReadAndShow(LogOfLines(Large));
    EXPECT_EQ(state.ViewQueue.Count(), static_cast<std::size_t>(Large));
    EXPECT_EQ(state.LogQueue.Entries().Capacity(), largeStore);
}

}  // namespace
}  // namespace quorvane::test
