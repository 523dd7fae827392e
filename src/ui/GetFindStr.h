// SPDX-License-Identifier: MIT

#pragma once

#include <QWidget>

#include "state/ProgramWide.h"

namespace quorvane::ui {

// Shows the Find dialog over `mainWindow`, editing FindText, FindDirection and
// MatchCase. Returns 1 when the user pressed "Find Next", else 0.
[[nodiscard]] int GetFindStr(ProgramWide& program, QWidget* mainWindow);

}  // namespace quorvane::ui
