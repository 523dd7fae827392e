// SPDX-License-Identifier: MIT

#include "win32/Boxes.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "win32/WideText.h"

namespace quorvane::win32 {

void ShowNoticeBox(HWND owner, std::string_view caption, std::string_view text) {
    const std::wstring title = DisplayText(caption);
    const std::wstring body = NoticeText(text);
    MessageBoxW(owner, body.c_str(), title.c_str(), MB_OK | MB_ICONINFORMATION);
}

StopAnswer ShowStopBox(HWND owner, std::string_view message) {
    const std::wstring body = NoticeText(message);
    const TASKDIALOG_BUTTON buttons[] = {{AbortButtonId, L"&Abort"}, {IgnoreButtonId, L"&Ignore"}};
    TASKDIALOGCONFIG box{};
    box.cbSize = sizeof(box);
    box.hwndParent = owner;
    // Without TDF_ALLOW_DIALOG_CANCELLATION the box has no close box and Esc does nothing.
    box.dwFlags = TDF_POSITION_RELATIVE_TO_WINDOW;
    box.pszWindowTitle = L"Stop";
    box.pszMainIcon = TD_ERROR_ICON;
    box.pszContent = body.c_str();
    box.cButtons = 2;
    box.pButtons = buttons;
    box.nDefaultButton = AbortButtonId;
    int pressed = 0;
    if (FAILED(TaskDialogIndirect(&box, &pressed, nullptr, nullptr))) {
        // No task dialog to be had (no memory for it): the box the system always has.
        const int answer = MessageBoxW(owner, body.c_str(), L"Stop",
                                       MB_ABORTRETRYIGNORE | MB_ICONERROR | MB_DEFBUTTON1);
        return answer == IDABORT ? StopAnswer::Abort : StopAnswer::Ignore;
    }
    return pressed == AbortButtonId ? StopAnswer::Abort : StopAnswer::Ignore;
}

void EndProgramNow() {
    std::fflush(nullptr);
    std::_Exit(AbortExitCode);
}

}  // namespace quorvane::win32
