// SPDX-License-Identifier: MIT

#pragma once

#include "platform/Clock.h"
#include "state/MainState.h"
#include "state/ProgramWide.h"
#include "state/Window.h"

namespace quorvane {

// What every core routine is given: the main window's state, the program-wide values,
// the window and the clock.
struct Context {
    MainState& state;
    ProgramWide& program;
    Window& window;
    platform::Clock& clock;
};

}  // namespace quorvane
