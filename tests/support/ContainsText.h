// SPDX-License-Identifier: MIT

#pragma once

#include <string>
#include <string_view>

#include "model/Simd.h"

namespace quorvane {

// How a search takes the letters a to z: as A to Z, or only as typed.
enum class LetterCase { Folded, Matched };

// True when `needle` occurs in `haystack`, its letters taken as `letters` says, by the
// scan the find command uses; an empty needle matches nothing.
inline bool ContainsText(std::string_view haystack, std::string_view needle, LetterCase letters) {
    const simd::TextPattern pattern(needle, letters == LetterCase::Folded);
    // The text followed by the bytes the scan may read past it.
    std::string text(haystack);
    text.append(simd::ScanOverRead, '\0');
    return simd::Contains(text.data(), haystack.size(), pattern.Get());
}

}  // namespace quorvane
