// SPDX-License-Identifier: MIT

#pragma once

#include "state/Context.h"
#include "state/Window.h"

namespace quorvane::app {

// The commands of the main window, carried out through the window interface.

// Checks and reads the log named by LogFileName into the list; a missing or empty log
// is reported in a box and changes nothing.
void Start(const Context& ctx);
// Asks for another log in the open dialog; a chosen one is named and read at once.
void Open(const Context& ctx);
// Reads BOOTLOG.PRV from the disk image the shown log came from, when it holds one.
void OpenPreviousBoot(const Context& ctx);
// The heading-press rule, for a plain left press on the list: a press on a heading sorts
// by its column, one on a column's cells only notes the column.
void HeadingPress(const Context& ctx);

// Carries out one report of the main window; false when the run ends.
[[nodiscard]] bool HandleReport(const Context& ctx, const Report& report);

// The main window's event loop: carries out each of its reports (NextReport) until one
// ends the run, then shuts down. The search forgets its row and the directory list is
// emptied, the window is closed, then the shown list is emptied (and the window told)
// before the log's list, whose entries it refers to.
void Run(const Context& ctx);

}  // namespace quorvane::app
