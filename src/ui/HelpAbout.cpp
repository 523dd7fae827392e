// SPDX-License-Identifier: MIT

#include "ui/HelpAbout.h"

#include <string>

#include "model/FixedText.h"
#include "model/Version.h"
#include "ui/AboutWindow.h"
#include "ui/TextCodes.h"

namespace quorvane::ui {

void HelpAbout(AboutShown shown) {
    FixedText<30> aboutTitle;  // 30 spaces until the window is open
    AboutWindow window;
    window.ShowTitle(aboutTitle);

    // The posted press arrives after the tick has been handled.
    window.onTimer = [&window] { window.PostPress(AboutWindow::OkButton); };
    window.onCommand = [&window](int control) {
        if (control == AboutWindow::OkButton) {
            window.EndLoop();
        }
    };
    window.onCloseRequest = [&window] { window.EndLoop(); };

    window.RunModal([&] {
        // Only the splash starts the timer; opened from the menu, the window waits for the user.
        if (shown == AboutShown::AsSplash) {
            window.SetTimerPeriod(100);
        }
        window.setWindowTitle(QStringLiteral("About ") + DisplayText(ProductName));
        aboutTitle.Assign(std::string(ProductName) + " V" + std::string(ProductVersion));
        window.ShowTitle(aboutTitle);
    });
}

}  // namespace quorvane::ui
