// SPDX-License-Identifier: MIT

#pragma once

#include "state/Context.h"

namespace quorvane {

// Reads the log named by LogFileName into LogQueue, one entry per line, showing the
// progress in the status text and letting Esc stop the read. Leaves ViewQueue empty.
// An entry that cannot be stored (no memory) shows the StopBox; Ignore ends the read
// with the entries stored so far.
// Called only when LogFileSize is above 0.
void ReadLog(const Context& ctx);

}  // namespace quorvane
