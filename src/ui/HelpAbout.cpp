#include "ui/HelpAbout.h"

#include <QEventLoop>

#include <string>

#include "model/FixedText.h"
#include "model/Version.h"
#include "ui/AboutWindow.h"
#include "ui/TextCodes.h"

namespace quorvane::ui {

void HelpAbout(bool fromMenu, ProgramWide& /*program: the About window uses none of it*/) {
    FixedText<30> aboutTitle;  // 30 spaces until the window is open
    AboutWindow window;
    window.ShowTitle(aboutTitle);

    QEventLoop loop;
    bool ended = false;
    const auto endLoop = [&] {
        ended = true;
        loop.quit();
    };
    // The posted press arrives after the tick has been handled.
    window.onTimer = [&window] { window.PostPress(AboutWindow::OkButton); };
    window.onCommand = [&](int control) {
        if (control == AboutWindow::OkButton) {
            endLoop();
        }
    };
    window.onCloseRequest = endLoop;

    window.Open();
    if (!fromMenu) {
        window.SetTimerPeriod(100);
    }
    window.setWindowTitle(QStringLiteral("About ") + DisplayText(ProductName));
    aboutTitle.Assign(std::string(ProductName) + " V" + std::string(ProductVersion));
    window.ShowTitle(aboutTitle);

    if (!ended) {
        loop.exec();
    }
    window.CloseWindow();
}

}  // namespace quorvane::ui
