// SPDX-License-Identifier: MIT

#pragma once

#include "state/Context.h"

namespace quorvane {

// Learns the size of the log named by LogFileName (LogFileSize, 0 when it cannot be
// opened or is empty), puts its name, date and time in the caption and warns when it
// was not written today.
void CheckLogFile(const Context& ctx);

}  // namespace quorvane
