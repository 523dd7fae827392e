// SPDX-License-Identifier: MIT

#pragma once

#include "state/Context.h"
#include "support/FakeClock.h"
#include "support/FakeWindow.h"

namespace quorvane::test {

// The main window's state, the program-wide values, a fake window and clock, and the
// context the core routines take, wired as the real window wires them: the list shows
// ViewQueue and a key press sets the program-wide key code. The clock stands still at the
// progress mark, so a read makes no progress point unless a test asks for them.
//
// Without GoogleTest, so that the fuzz targets can use it too.
struct Core {
    MainState state;
    ProgramWide program;
    FakeWindow window;
    FakeClock clock;
    Context ctx{state, program, window, clock};

    Core() {
        window.List = &state.ViewQueue;
        window.KeyCode = &program.KeyCode;
        state.ProgressMark = clock.Now;
    }
    Core(const Core&) = delete;
    Core& operator=(const Core&) = delete;

    // Moves the progress mark to the end of the day: the still clock's first reading then
    // counts as past midnight, so each read makes one progress point, at its first line.
    void OneProgressPointPerRead() { state.ProgressMark = TimeValue(TimeValue::PerDay); }

    // The same state, values and clock seen through another window.
    Context ContextWith(Window& other) { return {state, program, other, clock}; }
};

}  // namespace quorvane::test
