// SPDX-License-Identifier: MIT

// The passes of summary and blame split over threads: the same output as on one thread,
// for a log whose failures, slow steps, ties of duration and untimed lines lie on both
// sides of the ranges' boundaries.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "analyze/Commands.h"
#include "analyze/SplitRows.h"
#include "support/AnalyzeFixture.h"

namespace quorvane {
namespace {

using analyze::AnyThreads;
using test::Stamped;

// The first row of each part but the first, for a split of `count` rows into `parts`.
std::vector<std::int64_t> Boundaries(std::size_t count, std::size_t parts) {
    std::vector<std::int64_t> rows;
    for (std::size_t part = 1; part < parts; ++part) {
        rows.push_back(static_cast<std::int64_t>(count * part / parts) + 1);
    }
    return rows;
}

// A log of `count` lines: steps of 1 to 3 ticks, untimed lines at its start and end,
// and a scattering of failures (some not ASCII), untimed lines and slow steps of 20 and
// 40 ticks, many of equal duration. Around the boundaries of every split into 2 to 4
// parts: a slow failure before each, an untimed failure at it, a slow failure not in
// ASCII after it (three steps of 40 ticks per boundary, the longest of the log), and
// steps of 20 ticks near it.
std::vector<std::string> SplitLog(std::size_t count) {
    std::set<std::int64_t> boundaries;
    for (std::size_t parts = 2; parts <= analyze::MostPassThreads; ++parts) {
        for (const std::int64_t row : Boundaries(count, parts)) {
            boundaries.insert(row);
        }
    }
    const auto nearBoundary = [&boundaries](std::int64_t row) {
        const auto next = boundaries.lower_bound(row - 30);
        return next != boundaries.end() && *next <= row + 30;
    };

    std::vector<std::string> lines;
    unsigned ticks = 0x6A2F1;
    const auto rows = static_cast<std::int64_t>(count);
    for (std::int64_t row = 1; row <= rows; ++row) {
        const std::string name = "Step " + std::to_string(row);
        unsigned gap = 1 + static_cast<unsigned>(row % 3);
        std::string line;
        if (row <= 2 || row > rows - 2 || boundaries.contains(row)) {
            line = boundaries.contains(row) ? name + " Loading failed" : name + " untimed";
        } else if (boundaries.contains(row + 1)) {
            line = Stamped(ticks, name + " LoadFail");
            gap = 40;
        } else if (boundaries.contains(row - 1)) {
            line = Stamped(ticks, name + " Caf\xE9 LoadFail");
            gap = 40;
        } else if (row % 11 == 0) {
            line = name + " untimed";
        } else if (row % 13 == 0) {
            line = Stamped(ticks, name + " \xC4nderung FAILED");
        } else if (row % 7 == 0) {
            line = Stamped(ticks, name + " LoadFail = X");
        } else {
            line = Stamped(ticks, name);
            gap = nearBoundary(row) && row % 3 == 0 ? 20 : row % 97 == 0 ? 40 : gap;
        }
        lines.push_back(line);
        ticks += gap;
    }
    return lines;
}

// What summary and blame write for a log read once, with their passes on `threads`.
struct Outputs {
    std::string Summary;
    std::string SummaryJson;
    std::string Blame;      // the default 20
    std::string BlameFew;   // 5
    std::string BlameMany;  // 300: kept by sorting rather than insertion
    std::string BlameJson;  // 300
    std::string BlameAll;   // every timed step

    bool operator==(const Outputs&) const = default;
};

class ThreadedPassTest : public test::AnalyzeTest {
  protected:
    Outputs OutputsOn(const std::string& path, std::size_t threads,
                      const analyze::TerminalText& text) const {
        std::ostringstream err;
        std::ostringstream setupOut;
        analyze::Session session(regional, nullptr);
        const analyze::Io setupIo{setupOut, err, nullptr, text, regional};
        const analyze::LogFacts facts = analyze::ReadForCommand(session, path, setupIo);
        const LogEntryList& entries = session.state.LogQueue;
        const auto written = [&](auto write) {
            std::ostringstream out;
            const analyze::Io io{out, err, nullptr, text, regional};
            EXPECT_EQ(write(io), analyze::ExitSame);
            return out.str();
        };
        Outputs outputs;
        outputs.Summary = written([&](const analyze::Io& io) {
            return analyze::WriteSummary(io, path, facts, entries, false, threads);
        });
        outputs.SummaryJson = written([&](const analyze::Io& io) {
            return analyze::WriteSummary(io, path, facts, entries, true, threads);
        });
        const auto blame = [&](std::size_t count, bool json) {
            return written([&](const analyze::Io& io) {
                return analyze::WriteBlame(io, path, entries, count, json, threads);
            });
        };
        outputs.Blame = blame(20, false);
        outputs.BlameFew = blame(5, false);
        outputs.BlameMany = blame(300, false);
        outputs.BlameJson = blame(300, true);
        outputs.BlameAll = blame(entries.Count(), false);
        EXPECT_EQ(err.str(), "");
        return outputs;
    }

    // Expects the outputs of every split in `splits` to be those of one thread.
    void ExpectSameOnEverySplit(const std::string& path, const std::vector<std::size_t>& splits,
                                const analyze::TerminalText& text) const {
        const Outputs one = OutputsOn(path, 1, text);
        for (const std::size_t threads : splits) {
            const Outputs split = OutputsOn(path, threads, text);
            // Compared whole, printed only as far as the first difference: megabytes.
            const auto expectSame = [threads](const std::string& got, const std::string& want,
                                              const char* what) {
                const auto [at, ignored] =
                    std::mismatch(got.begin(), got.end(), want.begin(), want.end());
                EXPECT_TRUE(got == want)
                    << what << " on " << threads << " threads differs at byte "
                    << (at - got.begin()) << ": "
                    << got.substr(static_cast<std::size_t>(at - got.begin()), 80);
            };
            expectSame(split.Summary, one.Summary, "summary");
            expectSame(split.SummaryJson, one.SummaryJson, "summary --json");
            expectSame(split.Blame, one.Blame, "blame");
            expectSame(split.BlameFew, one.BlameFew, "blame -n 5");
            expectSame(split.BlameMany, one.BlameMany, "blame -n 300");
            expectSame(split.BlameJson, one.BlameJson, "blame --json -n 300");
            expectSame(split.BlameAll, one.BlameAll, "blame of every step");
        }
    }
};

TEST_F(ThreadedPassTest, ALargeLogGivesTheSameOutputOnOneThreadAndOnSeveral) {
    constexpr std::size_t Count = analyze::FewestEntriesToSplit + 5'000;
    const std::string path = WriteLines("large.txt", SplitLog(Count));
    ExpectSameOnEverySplit(path, {2, 3, 4, AnyThreads}, utf8);

    // The log is one a split pass is for, and its results hold what the boundaries
    // test: the five slowest are ties of 40 ticks from both sides of the first boundary
    // of a split in four, failures and untimed lines are found at the boundaries.
    const std::size_t processors = std::max(1u, std::thread::hardware_concurrency());
    EXPECT_EQ(analyze::PassThreads(Count), std::min(analyze::MostPassThreads, processors));
    const auto summary = nlohmann::json::parse(OutputsOn(path, 4, utf8).SummaryJson);
    EXPECT_EQ(summary["entries"], Count);
    const std::int64_t boundary = Boundaries(Count, 4).front();
    std::vector<std::int64_t> slowestRows;
    for (const auto& step : summary["slowest"]) {
        EXPECT_EQ(step["duration"], summary["slowest"][0]["duration"]);
        slowestRows.push_back(step["row"].get<std::int64_t>());
    }
    ASSERT_EQ(slowestRows.size(), 5u);
    EXPECT_LT(slowestRows.front(), boundary);
    EXPECT_GT(slowestRows.back(), boundary);
    std::set<std::int64_t> failureRows;
    for (const auto& step : summary["failures"]) {
        failureRows.insert(step["row"].get<std::int64_t>());
    }
    for (const std::int64_t row : Boundaries(Count, 3)) {
        EXPECT_TRUE(failureRows.contains(row - 1) && failureRows.contains(row) &&
                    failureRows.contains(row + 1))
            << row;
    }
    EXPECT_GT(summary["untimed"].get<int>(), 4);
}

// A small log split into as many parts as it has rows, and into parts of a few rows:
// parts without a timed line, without a failure, with nothing but an untimed line.
TEST_F(ThreadedPassTest, ASmallLogSplitIntoRowsOfItsOwnGivesTheSameOutput) {
    const std::string path = WriteLines("small.txt", SplitLog(40));
    ExpectSameOnEverySplit(path, {40, 7, 2, 500}, utf8);
}

// A terminal whose set is not UTF-8 has one converter: the pass stays on one thread,
// with the same output.
TEST_F(ThreadedPassTest, ATerminalNotInUtf8GivesTheSameOutputWhateverTheThreads) {
    const analyze::TerminalText latin1("ISO-8859-1");
    ASSERT_FALSE(latin1.IsUtf8());
    const std::string path = WriteLines("latin1.txt", SplitLog(analyze::FewestEntriesToSplit));
    ExpectSameOnEverySplit(path, {4}, latin1);
}

TEST(SplitRowsTest, EveryRowIsPassedOnceInContiguousRangesInLogOrder) {
    struct Case {
        std::size_t Count;
        std::size_t Parts;
        std::size_t Expected;  // the parts used
    };
    const Case cases[] = {{10, 3, 3}, {10, 1, 1}, {3, 4, 3}, {0, 4, 1}, {1, 0, 1}, {100'003, 4, 4}};
    for (const Case& c : cases) {
        std::vector<std::pair<std::int64_t, std::int64_t>> ranges(
            std::max<std::size_t>(c.Parts, 1));
        std::mutex threadsMutex;
        std::set<std::thread::id> threads;
        const std::size_t used = analyze::SplitRows(
            c.Count, c.Parts, [&](std::size_t part, std::int64_t first, std::int64_t end) {
                ranges[part] = {first, end};
                const std::lock_guard lock(threadsMutex);
                threads.insert(std::this_thread::get_id());
            });
        ASSERT_EQ(used, c.Expected) << c.Count << " " << c.Parts;
        EXPECT_EQ(threads.size(), used);
        std::int64_t next = 1;
        for (std::size_t part = 0; part < used; ++part) {
            EXPECT_EQ(ranges[part].first, next) << part;
            EXPECT_GE(ranges[part].second, ranges[part].first);
            next = ranges[part].second;
        }
        EXPECT_EQ(next, static_cast<std::int64_t>(c.Count) + 1);
    }
}

TEST(SplitRowsTest, AnExceptionOfAPartIsThrownAgainOnceEveryPartIsDone) {
    std::atomic<int> done = 0;
    const auto pass = [&done](std::size_t part, std::int64_t, std::int64_t) {
        if (part == 2) {
            throw std::runtime_error("part 2");
        }
        ++done;
    };
    EXPECT_THROW(
        {
            try {
                analyze::SplitRows(8, 4, pass);
            } catch (const std::runtime_error& error) {
                EXPECT_STREQ(error.what(), "part 2");
                throw;
            }
        },
        std::runtime_error);
    EXPECT_EQ(done, 3);
}

}  // namespace
}  // namespace quorvane
