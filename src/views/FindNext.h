// SPDX-License-Identifier: MIT

#pragma once

#include <string_view>

#include "state/Context.h"

namespace quorvane {

// Selects the next entry, below or above the selected row, whose event text holds
// FindText; beeps when there is none.
void FindNext(const Context& ctx);

}  // namespace quorvane
