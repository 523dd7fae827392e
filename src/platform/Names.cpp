// SPDX-License-Identifier: MIT

#include "model/FixedText.h"
#include "platform/FileSystem.h"

namespace quorvane::platform {

bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (UpperAscii(a[i]) != UpperAscii(b[i])) {
            return false;
        }
    }
    return true;
}

namespace {

bool MatchesPlainly(std::string_view pattern, std::string_view name) {
    // Greedy matching with one backtrack point for the last "*": linear in practice.
    std::size_t p = 0;
    std::size_t n = 0;
    std::size_t starP = std::string_view::npos;
    std::size_t starN = 0;
    while (n < name.size()) {
        // "*" first: a name may itself hold a "*", which must not be matched literally.
        if (p < pattern.size() && pattern[p] == '*') {
            starP = p++;
            starN = n;
        } else if (p < pattern.size() &&
                   (pattern[p] == '?' || UpperAscii(pattern[p]) == UpperAscii(name[n]))) {
            ++p;
            ++n;
        } else if (starP != std::string_view::npos) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') {
        ++p;
    }
    return p == pattern.size();
}

}  // namespace

bool MatchesWildcard(std::string_view pattern, std::string_view name) {
    if (MatchesPlainly(pattern, name)) {
        return true;
    }
    // As on the logs' home system, a pattern ending in ".*" also takes names without an
    // extension: "*.*" matches every name and "bootlog.*" matches "bootlog".
    constexpr std::string_view AnyExtension = ".*";
    return pattern.ends_with(AnyExtension) && name.find('.') == std::string_view::npos &&
           MatchesPlainly(pattern.substr(0, pattern.size() - AnyExtension.size()), name);
}

}  // namespace quorvane::platform
