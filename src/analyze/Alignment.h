#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace quorvane::analyze {

// How two sequences of texts line up: a longest common subsequence (Wu, Manber and
// Myers' O(NP) algorithm, from the dtl library). Rows are 1-based.
struct Alignment {
    struct Pair {
        std::int64_t OldRow;
        std::int64_t NewRow;
    };
    std::vector<Pair> Matched;          // in order
    std::vector<std::int64_t> OnlyOld;  // rows of the old sequence matched with nothing
    std::vector<std::int64_t> OnlyNew;
};

Alignment Align(const std::vector<std::string_view>& oldTexts,
                const std::vector<std::string_view>& newTexts);

}  // namespace quorvane::analyze
