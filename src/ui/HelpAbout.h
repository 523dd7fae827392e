// SPDX-License-Identifier: MIT

#pragma once

namespace quorvane::ui {

// How the About window is shown. AsSplash: alone on the screen, closing itself after
// one second. FromMenu: it stays until the user closes it, the main window taking no
// input meanwhile.
enum class AboutShown { AsSplash, FromMenu };

void HelpAbout(AboutShown shown);

}  // namespace quorvane::ui
