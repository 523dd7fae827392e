// SPDX-License-Identifier: MIT

// The slowest steps of a log, kept by insertion for a few and in a bounded heap for
// many: the same list as a stable sort of every step by duration, on one thread or
// several.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "analyze/Steps.h"
#include "model/ErrorCodes.h"
#include "model/LogEntryList.h"

namespace quorvane {
namespace {

// A log of `count` entries: durations of 0 to 9 ten-thousandths of a second (many ties),
// some negative, and every seventh entry without a time of day (not a step).
LogEntryList TiedLog(std::size_t count) {
    LogEntryList log;
    std::mt19937 random(256);
    for (std::size_t i = 0; i < count; ++i) {
        const auto draw = static_cast<std::int64_t>(random() % 12);
        log.Buffer.Time = i % 7 == 3 ? 0 : 3'000'000 + static_cast<std::int64_t>(i);
        log.Buffer.Timed = log.Buffer.Time != 0;
        log.Buffer.Duration = Duration::FromTenThousandths(draw < 10 ? draw : 9 - draw);
        log.Buffer.Event.Assign("step");
        EXPECT_EQ(log.Append(), error::None);
    }
    return log;
}

// The rows of the `count` longest steps, longest first, ties in log order.
std::vector<std::int64_t> StableSortRows(const LogEntryList& log, std::size_t count) {
    std::vector<std::int64_t> rows;
    for (std::size_t row = 1; row <= log.Count(); ++row) {
        if (log.At(RowNumber(static_cast<std::int64_t>(row))).Time != 0) {
            rows.push_back(static_cast<std::int64_t>(row));
        }
    }
    std::stable_sort(rows.begin(), rows.end(), [&log](std::int64_t a, std::int64_t b) {
        return log.At(RowNumber(a)).Duration > log.At(RowNumber(b)).Duration;
    });
    rows.resize(std::min(rows.size(), count));
    return rows;
}

TEST(SlowestTest, FewOrManyAreAStableSortByDurationOnAnyThreads) {
    const LogEntryList log = TiedLog(3000);
    for (const std::size_t count : std::vector<std::size_t>{0, 1, 20, 256, 257, 1000, 2571, 5000}) {
        const std::vector<std::int64_t> expected = StableSortRows(log, count);
        for (const std::size_t threads : std::vector<std::size_t>{1, 3}) {
            std::vector<std::int64_t> rows;
            for (const analyze::Step& step : analyze::Slowest(log, count, threads)) {
                rows.push_back(step.Row);
                EXPECT_EQ(step.Entry->Duration, log.At(RowNumber(step.Row)).Duration);
            }
            EXPECT_EQ(rows, expected) << count << " steps on " << threads << " threads";
        }
    }
}

}  // namespace
}  // namespace quorvane
