#pragma once

#include <string_view>

#include "state/Context.h"

namespace quorvane {

// True when `needle` occurs in `haystack`; with matchCase false the letters a to z
// count as A to Z. An empty needle matches nothing.
bool ContainsText(std::string_view haystack, std::string_view needle, bool matchCase);

// Selects the next entry, below or above the selected row, whose event text holds
// FindText; beeps when there is none.
void FindNext(const Context& ctx);

}  // namespace quorvane
