// SPDX-License-Identifier: MIT

#include "model/FixedText.h"

namespace quorvane {

// Changes the case of a copy, byte by byte through the single-character overloads, so that the
// length stays the same.
std::string UpperAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        c = UpperAscii(c);
    }
    return out;
}

std::string LowerAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        c = LowerAscii(c);
    }
    return out;
}

}  // namespace quorvane
