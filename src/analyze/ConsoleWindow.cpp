// SPDX-License-Identifier: MIT

#include "analyze/ConsoleWindow.h"

namespace quorvane::analyze {

// Clears any drawn progress bar, then throws the stored Stop message.
void ConsoleWindow::EndProgramNow() {
    EndProgress();
    throw StoppedByError{stopMessage_};
}

}  // namespace quorvane::analyze
