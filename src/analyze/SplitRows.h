// SPDX-License-Identifier: MIT

#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

namespace quorvane::analyze {

// A pass over the stored entries of a large log is split into contiguous ranges of rows,
// each read on a thread of its own with its own partial results, which are then
// merged in log order: a log of a million lines is gone through in a fraction of the
// time its read takes. A small log is gone through on the calling thread alone, where starting
// threads would cost more than it saves.
inline constexpr std::size_t FewestEntriesToSplit = std::size_t{64} * 1024;
inline constexpr std::size_t MostPassThreads = 4;

// For a pass's `threads` parameter: PassThreads chooses.
inline constexpr std::size_t AnyThreads = 0;

// The threads a pass over `entries` entries uses: 1 below FewestEntriesToSplit, otherwise
// the smaller of MostPassThreads and the processors the system has (1 when it cannot
// tell).
std::size_t PassThreads(std::size_t entries);

// `threads` as asked, or PassThreads(entries) for AnyThreads.
std::size_t ThreadsFor(std::size_t threads, std::size_t entries);

// What one part of a split pass does: go through the rows [first, end) (1-based) as part
// number `part` (0 for the first rows), writing only that part's own results.
using PassOverRows = std::function<void(std::size_t part, std::int64_t first, std::int64_t end)>;

// Splits the rows 1 to `count` into `parts` contiguous ranges of nearly equal size (no
// more parts than rows, at least one) and goes through each: the first on the calling thread,
// each other on a thread of its own. Returns when every part is done. A part whose
// thread cannot be started is gone through on the calling thread instead. An exception thrown
// by a part is thrown again here once all are done (that of the first such part).
// Returns the number of parts.
std::size_t SplitRows(std::size_t count, std::size_t parts, const PassOverRows& pass);

}  // namespace quorvane::analyze
