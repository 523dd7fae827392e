// SPDX-License-Identifier: MIT

#include "win32/KeyCodes.h"

#include "win32/WinApi.h"

namespace quorvane::win32 {

namespace {

// Records the latest key or mouse-button press as one number in the watched ProgramWide. Watch
// sees messages as the thread takes them from its queue and adds the held modifiers to the key or
// button number. A hook procedure gets no context pointer, so the target and the hook handle are
// shared by the whole file; a second KeyCodeHook alive at the same time would overwrite them.
ProgramWide* watched = nullptr;
HHOOK hook = nullptr;

bool Down(int key) {
    return GetKeyState(key) < 0;
}

int ButtonCode(UINT message, WPARAM wParam) {
    switch (message) {
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
            return 1;
        case WM_RBUTTONDOWN:
        case WM_RBUTTONDBLCLK:
            return 2;
        case WM_MBUTTONDOWN:
        case WM_MBUTTONDBLCLK:
            return 4;
        case WM_XBUTTONDOWN:
        case WM_XBUTTONDBLCLK:
            return GET_XBUTTON_WPARAM(wParam) == XBUTTON1 ? 5 : 6;
        default:
            return 0;
    }
}

LRESULT CALLBACK Watch(int code, WPARAM removal, LPARAM lParam) {
    // A message merely peeked at comes again later, so just the removal counts.
    if (code == HC_ACTION && removal == PM_REMOVE && watched != nullptr) {
        const MSG& message = *reinterpret_cast<const MSG*>(lParam);
        switch (message.message) {
            case WM_KEYDOWN:
            case WM_SYSKEYDOWN:
                // Bit 29 of a key message's LPARAM is set while Alt is down.
                watched->KeyCode = KeyCodeOfKey(static_cast<unsigned>(message.wParam),
                                                (message.lParam & (1 << 29)) != 0);
                break;
            default:
                if (const int button = ButtonCode(message.message, message.wParam); button != 0) {
                    int held = 0;
                    // Mouse messages carry Shift and Ctrl in their WPARAM but not Alt, which is
                    // asked for separately.
                    held += (message.wParam & MK_SHIFT) != 0 ? keycode::Shift : 0;
                    held += (message.wParam & MK_CONTROL) != 0 ? keycode::Ctrl : 0;
                    held += Down(VK_MENU) ? keycode::Alt : 0;
                    watched->KeyCode = button + held;
                }
                break;
        }
    }
    return CallNextHookEx(hook, code, removal, lParam);
}

}  // namespace

int KeyCodeOfKey(unsigned key, bool alt) {
    int code = static_cast<int>(key & 0xFF);
    code += Down(VK_SHIFT) ? keycode::Shift : 0;
    code += Down(VK_CONTROL) ? keycode::Ctrl : 0;
    code += alt || Down(VK_MENU) ? keycode::Alt : 0;
    return code;
}

KeyCodeHook::KeyCodeHook(ProgramWide& program) {
    watched = &program;
    hook = SetWindowsHookExW(WH_GETMESSAGE, Watch, nullptr, GetCurrentThreadId());
}

KeyCodeHook::~KeyCodeHook() {
    // The hook goes before the target is cleared.
    if (hook != nullptr) {
        UnhookWindowsHookEx(hook);
    }
    hook = nullptr;
    watched = nullptr;
}

}  // namespace quorvane::win32
