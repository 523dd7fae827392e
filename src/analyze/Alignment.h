// SPDX-License-Identifier: MIT

#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "analyze/CommonSubsequence.h"

namespace quorvane::analyze {

// How two sequences of texts line up: a longest common subsequence, exact for every
// input (CommonSubsequence.h). Rows are 1-based.
struct Alignment {
    struct Pair {
        std::int64_t OldRow;
        std::int64_t NewRow;
    };
    std::vector<Pair> Matched;          // in order
    std::vector<std::int64_t> OnlyOld;  // rows of the old sequence matched with nothing
    std::vector<std::int64_t> OnlyNew;
};

// `progress`, when given, hears how far a long alignment has come.
Alignment Align(const std::vector<std::string_view>& oldTexts,
                const std::vector<std::string_view>& newTexts, const SearchProgress& progress = {});

}  // namespace quorvane::analyze
