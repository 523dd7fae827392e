// SPDX-License-Identifier: MIT

#include "analyze/Alignment.h"

#include <unordered_map>

namespace quorvane::analyze {

namespace {

// The texts of one side that the other side also has, as their numbers, with the
// 0-based rows they stand on.
struct Candidates {
    std::vector<std::uint32_t> Numbers;
    std::vector<std::size_t> Rows;
};

Candidates Keep(const std::vector<std::uint32_t>& numbers, const std::vector<bool>& other) {
    Candidates kept;
    for (std::size_t row = 0; row < numbers.size(); ++row) {
        if (other[numbers[row]]) {
            kept.Numbers.push_back(numbers[row]);
            kept.Rows.push_back(row);
        }
    }
    return kept;
}

// The rows 1 to `count` of one side (`side` of each pair) that no pair holds.
std::vector<std::int64_t> Unmatched(std::int64_t count, const std::vector<Alignment::Pair>& matched,
                                    std::int64_t Alignment::Pair::*side) {
    std::vector<std::int64_t> rows;
    rows.reserve(static_cast<std::size_t>(count) - matched.size());
    auto next = matched.begin();
    for (std::int64_t row = 1; row <= count; ++row) {
        if (next != matched.end() && (*next).*side == row) {
            ++next;
        } else {
            rows.push_back(row);
        }
    }
    return rows;
}

}  // namespace

Alignment Align(const std::vector<std::string_view>& oldTexts,
                const std::vector<std::string_view>& newTexts, const SearchProgress& progress) {
    // Each distinct text becomes a number, so the search compares integers.
    std::unordered_map<std::string_view, std::uint32_t> numbers;
    const auto numbered = [&numbers](const std::vector<std::string_view>& texts) {
        std::vector<std::uint32_t> sequence;
        sequence.reserve(texts.size());
        for (const std::string_view text : texts) {
            sequence.push_back(
                numbers.emplace(text, static_cast<std::uint32_t>(numbers.size())).first->second);
        }
        return sequence;
    };
    const std::vector<std::uint32_t> a = numbered(oldTexts);
    const std::vector<std::uint32_t> b = numbered(newTexts);

    // A line whose text the other side lacks is matched in no common subsequence: the
    // search sees only the lines that can match, which leaves nothing to do for two
    // logs with no text in common.
    const auto symbols = static_cast<std::uint32_t>(numbers.size());
    std::vector<bool> inOld(symbols);
    std::vector<bool> inNew(symbols);
    for (const std::uint32_t number : a) {
        inOld[number] = true;
    }
    for (const std::uint32_t number : b) {
        inNew[number] = true;
    }
    const Candidates oldKept = Keep(a, inNew);
    const Candidates newKept = Keep(b, inOld);

    const std::vector<Match> matches =
        LongestCommonSubsequence(oldKept.Numbers, newKept.Numbers, symbols, progress);
    Alignment result;
    result.Matched.reserve(matches.size());
    for (const Match& match : matches) {
        result.Matched.push_back({static_cast<std::int64_t>(oldKept.Rows[match.A]) + 1,
                                  static_cast<std::int64_t>(newKept.Rows[match.B]) + 1});
    }
    result.OnlyOld =
        Unmatched(static_cast<std::int64_t>(a.size()), result.Matched, &Alignment::Pair::OldRow);
    result.OnlyNew =
        Unmatched(static_cast<std::int64_t>(b.size()), result.Matched, &Alignment::Pair::NewRow);
    return result;
}

}  // namespace quorvane::analyze
