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
// Each part of the search first takes off the common head and tail. While the parts
// that remain differ in few places, Myers' greedy search for the middle snake splits
// them (time O((N + M) D) for D differences); a part on which that search would cost
// more than the bit-parallel dynamic program (N M / 64 word steps, Allison and Dix,
// Hyyrö) is split by the latter instead, at the middle of its shorter side
// (Hirschberg), and a part whose shorter side has at most 64 elements is solved by it
// outright. So no input takes more than a small multiple of N M / 64 word steps.
std::vector<Match> LongestCommonSubsequence(std::span<const std::uint32_t> a,
                                            std::span<const std::uint32_t> b, std::uint32_t symbols,
                                            const SearchProgress& progress = {});

}  // namespace quorvane::analyze
