/*
 * Lines up two sequences of texts by giving each distinct text a number, diffing the numbers with
 * dtl and sorting the edit script into matched, old-only and new-only rows. Both sides are
 * numbered through one map, so equal texts compare equal across them.
 */
#include "analyze/Alignment.h"

#include <dtl/dtl.hpp>

#include <unordered_map>

namespace quorvane::analyze {

Alignment Align(const std::vector<std::string_view>& oldTexts,
                const std::vector<std::string_view>& newTexts) {
    // Each distinct text becomes a number, so the diff compares integers.
    std::unordered_map<std::string_view, int> numbers;
    const auto numbered = [&numbers](const std::vector<std::string_view>& texts) {
        std::vector<int> sequence;
        sequence.reserve(texts.size());
        for (const std::string_view text : texts) {
            // A text already in the map keeps its number, as emplace then inserts nothing. Old
            // texts a, b, a become 0, 1, 0, and new texts b, c then become 1, 2.
            sequence.push_back(
                numbers.emplace(text, static_cast<int>(numbers.size())).first->second);
        }
        return sequence;
    };
    const std::vector<int> a = numbered(oldTexts);
    const std::vector<int> b = numbered(newTexts);

    Alignment result;
    dtl::Diff<int> diff(a, b);
    diff.compose();
    // dtl counts positions from 1 and sets the index of the side an edit does not touch to 0, so
    // each case reads just the index that applies.
    for (const auto& [number, info] : diff.getSes().getSequence()) {
        switch (info.type) {
            case dtl::SES_COMMON:
                result.Matched.push_back({info.beforeIdx, info.afterIdx});
                break;
            case dtl::SES_DELETE:
                result.OnlyOld.push_back(info.beforeIdx);
                break;
            case dtl::SES_ADD:
                result.OnlyNew.push_back(info.afterIdx);
                break;
            default:
                break;
        }
    }
    return result;
}

}  // namespace quorvane::analyze
