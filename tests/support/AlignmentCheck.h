// SPDX-License-Identifier: MIT

#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "analyze/Alignment.h"

namespace quorvane::test {

// The length of a longest common subsequence by the textbook dynamic program, one row
// at a time.
inline std::size_t PlainCommonLength(const std::vector<std::string>& a,
                                     const std::vector<std::string>& b) {
    std::vector<std::size_t> row(b.size() + 1, 0);
    for (const std::string& x : a) {
        std::size_t diagonal = 0;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t above = row[j];
            row[j] = x == b[j - 1] ? diagonal + 1 : std::max(row[j], row[j - 1]);
            diagonal = above;
        }
    }
    return row[b.size()];
}

// What is wrong with `alignment` as the alignment of a with b: empty when its pairs are
// equal lines in rising order, as many as the dynamic program finds, and the rows left
// out are exactly the others.
inline std::string AlignmentFault(const std::vector<std::string>& a,
                                  const std::vector<std::string>& b,
                                  const analyze::Alignment& alignment) {
    const std::size_t plain = PlainCommonLength(a, b);
    if (alignment.Matched.size() != plain) {
        return std::to_string(alignment.Matched.size()) + " lines matched where " +
               std::to_string(plain) + " can be";
    }
    std::vector<bool> oldUsed(a.size() + 1);
    std::vector<bool> newUsed(b.size() + 1);
    std::int64_t lastOld = 0;
    std::int64_t lastNew = 0;
    for (const analyze::Alignment::Pair& pair : alignment.Matched) {
        if (pair.OldRow <= lastOld || pair.NewRow <= lastNew ||
            pair.OldRow > static_cast<std::int64_t>(a.size()) ||
            pair.NewRow > static_cast<std::int64_t>(b.size())) {
            return "the pairs do not rise within the sides";
        }
        if (a[static_cast<std::size_t>(pair.OldRow - 1)] !=
            b[static_cast<std::size_t>(pair.NewRow - 1)]) {
            return "old row " + std::to_string(pair.OldRow) + " is matched with a different line";
        }
        oldUsed[static_cast<std::size_t>(pair.OldRow)] = true;
        newUsed[static_cast<std::size_t>(pair.NewRow)] = true;
        lastOld = pair.OldRow;
        lastNew = pair.NewRow;
    }
    const auto others = [](const std::vector<bool>& used) {
        std::vector<std::int64_t> rows;
        for (std::size_t row = 1; row < used.size(); ++row) {
            if (!used[row]) {
                rows.push_back(static_cast<std::int64_t>(row));
            }
        }
        return rows;
    };
    if (alignment.OnlyOld != others(oldUsed) || alignment.OnlyNew != others(newUsed)) {
        return "the rows left out are not the unmatched ones";
    }
    return "";
}

}  // namespace quorvane::test
