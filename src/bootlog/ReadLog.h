#pragma once

#include "state/Context.h"

namespace quorvane {

// Reads the log named by LogFileName into LogQueue, one entry per line, showing the
// progress in the status text and letting Esc stop the read. Leaves ViewQueue empty.
// Called only when LogFileSize is above 0.
void ReadLog(const Context& ctx);

}  // namespace quorvane
