// SPDX-License-Identifier: MIT

#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace quorvane::analyze {

// One element of the first sequence and the equal element of the second it is matched
// with, as 0-based positions.
struct Match {
    std::size_t A;
    std::size_t B;
};

// Called now and then during a long search with the share of the work done so far,
// from 0 to 1 and never lower than in an earlier call.
using SearchProgress = std::function<void(double share)>;

// A longest common subsequence of `a` and `b`, whose values are all below `symbols`:
// the matched positions, in increasing order of both. Exact for every input, with
// memory linear in the lengths.
//
// Each part of the search first takes off its common head and tail. While what remains
// differs in few places, Myers' greedy search for the middle snake splits it (time
// O((N + M) D) for D differences). A part on which that search would cost more than a
// sixteenth of one pass of the dynamic program is split by the program instead, at the
// middle of its shorter side (Hirschberg), each pass done by Hunt and Szymanski's
// thresholds when the part has few equal pairs, otherwise by the bit-parallel program
// (Allison and Dix, Hyyrö: N M / 64 word steps, four rows at once, the two halves of a
// large split on two threads). A part whose shorter side has at most 64 elements is
// solved by the bit-parallel program outright. So no input takes more than a small
// multiple of N M / 64 word steps.
std::vector<Match> LongestCommonSubsequence(std::span<const std::uint32_t> a,
                                            std::span<const std::uint32_t> b, std::uint32_t symbols,
                                            const SearchProgress& progress = {});

}  // namespace quorvane::analyze
