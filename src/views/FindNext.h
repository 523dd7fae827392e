// SPDX-License-Identifier: MIT

#pragma once

#include <string_view>

#include "state/Context.h"

namespace quorvane {

// How a search takes the letters a to z: as A to Z, or only as typed.
enum class LetterCase { Folded, Matched };

// True when `needle` occurs in `haystack`, its letters taken as `letters` says. An empty
// needle matches nothing.
bool ContainsText(std::string_view haystack, std::string_view needle, LetterCase letters);

// Selects the next entry, below or above the selected row, whose event text holds
// FindText; beeps when there is none.
void FindNext(const Context& ctx);

}  // namespace quorvane
