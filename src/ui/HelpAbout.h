#pragma once

namespace quorvane::ui {

// Shows the About window. fromMenu false: the start-up splash, alone on the screen,
// closing itself after one second. fromMenu true: stays until the user closes it, the
// main window taking no input meanwhile.
void HelpAbout(bool fromMenu);

}  // namespace quorvane::ui
