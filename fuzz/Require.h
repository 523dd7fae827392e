// SPDX-License-Identifier: MIT

#pragma once

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace quorvane::fuzz {

// Ends the run with a message when a property of the code under test does not hold.
// The fuzzer records the input as a crash; a replay shows the message.
inline void Require(bool holds, std::string_view what) {
    if (!holds) {
        std::fprintf(stderr, "property failed: %.*s\n", static_cast<int>(what.size()), what.data());
        std::abort();
    }
}

}  // namespace quorvane::fuzz
