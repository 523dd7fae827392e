#include "ui/HelpAbout.h"

#include "model/FixedText.h"
#include "ui/AboutWindow.h"

namespace quorvane::ui {

void HelpAbout(bool fromMenu) {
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
        if (!fromMenu) {
            window.SetTimerPeriod(100);
        }
        window.setWindowTitle(QStringLiteral("About Quorvane"));
        aboutTitle.Assign("Quorvane V1.23");
        window.ShowTitle(aboutTitle);
    });
}

}  // namespace quorvane::ui
