// SPDX-License-Identifier: MIT

#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "win32/MainWindow.h"
#include "win32/WideText.h"
#include "win32/WinApi.h"

namespace quorvane::test {

// The file name box of the common file dialogs: a combo box in the newer layout, an edit
// in the older one (dlgs.h).
inline constexpr int FileNameCombo = 0x47c;
inline constexpr int FileNameEdit = 0x480;

inline bool HasFileNameBox(HWND dialog) {
    return GetDlgItem(dialog, FileNameCombo) != nullptr ||
           GetDlgItem(dialog, FileNameEdit) != nullptr;
}

inline void SetFileName(HWND dialog, const std::wstring& name) {
    if (SetDlgItemTextW(dialog, FileNameCombo, name.c_str()) == FALSE) {
        SetDlgItemTextW(dialog, FileNameEdit, name.c_str());
    }
}

std::wstring StaticTexts(HWND window);

// Drives a running win32::Main step by step from a thread timer: the timer's ticks are
// dispatched by whichever loop runs (Main's, the reader's, a box's, a common dialog's),
// so a step can answer a modal window from inside its own loop. Each step waits for its
// condition, then acts; it never sleeps. A step that waits too long fails the test and
// ends the program, since a modal window left open would hold the run forever.
class WindowScript {
  public:
    using Check = std::function<bool()>;
    using Act = std::function<void()>;

    static constexpr std::chrono::milliseconds StepTimeout{15000};

    void When(std::string name, Check ready, Act act) {
        steps_.push_back({std::move(name), std::move(ready), std::move(act)});
    }
    void Do(std::string name, Act act) {
        When(
            std::move(name), [] { return true; }, std::move(act));
    }
    void WaitFor(std::string name, Check ready) {
        When(std::move(name), std::move(ready), [] {});
    }

    void Start() {
        current_ = this;
        stepStarted_ = std::chrono::steady_clock::now();
        timer_ = SetTimer(nullptr, 0, 15, &WindowScript::Tick);
    }
    bool Finished() const { return next_ >= steps_.size(); }
    // What a step that times out reports besides the windows shown.
    std::function<std::string()> describe;
    ~WindowScript() {
        if (timer_ != 0) {
            KillTimer(nullptr, timer_);
        }
        if (current_ == this) {
            current_ = nullptr;
        }
    }

  private:
    struct Step {
        std::string name;
        Check ready;
        Act act;
    };

    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
        WindowScript* script = current_;
        if (script == nullptr || script->acting_ || script->Finished()) {
            return;
        }
        Step& step = script->steps_[script->next_];
        if (!step.ready()) {
            if (std::chrono::steady_clock::now() - script->stepStarted_ > StepTimeout) {
                std::fprintf(stderr, "step timed out: %s\n", step.name.c_str());
                if (script->describe) {
                    std::fprintf(stderr, "  %s\n", script->describe().c_str());
                }
                EnumThreadWindows(
                    GetCurrentThreadId(),
                    [](HWND hwnd, LPARAM) -> BOOL {
                        if (IsWindowVisible(hwnd) != FALSE) {
                            wchar_t type[64] = {};
                            GetClassNameW(hwnd, type, 64);
                            std::fprintf(stderr, "  window %ls \"%ls\" enabled %d: %ls\n", type,
                                         win32::WindowText(hwnd).c_str(), IsWindowEnabled(hwnd),
                                         StaticTexts(hwnd).c_str());
                            EnumChildWindows(
                                hwnd,
                                [](HWND child, LPARAM) -> BOOL {
                                    wchar_t kind[64] = {};
                                    GetClassNameW(child, kind, 64);
                                    std::fprintf(stderr, "    child %ls id %d \"%ls\"\n", kind,
                                                 GetDlgCtrlID(child),
                                                 win32::WindowText(child).c_str());
                                    return TRUE;
                                },
                                0);
                        }
                        return TRUE;
                    },
                    0);
                std::fflush(nullptr);
                std::_Exit(2);
            }
            return;
        }
        script->acting_ = true;
        step.act();
        script->acting_ = false;
        ++script->next_;
        script->stepStarted_ = std::chrono::steady_clock::now();
    }

    static inline WindowScript* current_ = nullptr;
    std::vector<Step> steps_;
    std::size_t next_ = 0;
    bool acting_ = false;
    UINT_PTR timer_ = 0;
    std::chrono::steady_clock::time_point stepStarted_;
};

// The enabled, visible dialog-class window of this thread captioned `caption` (any
// caption when empty): the modal window on top (its owners are disabled). Null when there
// is none.
inline HWND ActiveDialog(const std::wstring& caption) {
    struct Search {
        const std::wstring* caption;
        HWND found;
    } search{&caption, nullptr};
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND hwnd, LPARAM data) -> BOOL {
            auto& s = *reinterpret_cast<Search*>(data);
            wchar_t type[32] = {};
            GetClassNameW(hwnd, type, 32);
            if (std::wstring(type) == L"#32770" && IsWindowVisible(hwnd) != FALSE &&
                IsWindowEnabled(hwnd) != FALSE &&
                (s.caption->empty() || win32::WindowText(hwnd) == *s.caption)) {
                s.found = hwnd;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// Every text of a window's static children, joined by newlines: what a box says.
inline std::wstring StaticTexts(HWND window) {
    std::wstring texts;
    EnumChildWindows(
        window,
        [](HWND child, LPARAM data) -> BOOL {
            wchar_t type[32] = {};
            GetClassNameW(child, type, 32);
            if (_wcsicmp(type, L"Static") == 0) {
                auto& all = *reinterpret_cast<std::wstring*>(data);
                all += win32::WindowText(child);
                all += L"\n";
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&texts));
    return texts;
}

// A button press as the user's click gives it, handled once the current step has
// returned: an automatic check box switches, then its window hears of the click. (A
// posted BM_CLICK is lost when the button's window is not the active one.)
inline void Click(HWND button) {
    const auto style = static_cast<DWORD>(GetWindowLongPtrW(button, GWL_STYLE)) & BS_TYPEMASK;
    if (style == BS_AUTOCHECKBOX) {
        const bool checked = SendMessageW(button, BM_GETCHECK, 0, 0) == BST_CHECKED;
        SendMessageW(button, BM_SETCHECK, checked ? BST_UNCHECKED : BST_CHECKED, 0);
    } else if (style == BS_AUTORADIOBUTTON) {
        SendMessageW(button, BM_SETCHECK, BST_CHECKED, 0);
    }
    PostMessageW(GetParent(button), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(button), BN_CLICKED),
                 reinterpret_cast<LPARAM>(button));
}

// A menu item or accelerator of the main window.
inline void Choose(const win32::MainWindow& window, int number) {
    PostMessageW(window.Handle(), WM_COMMAND,
                 MAKEWPARAM(number + win32::MainWindow::CommandBase, 0), 0);
}

// Key presses through the system's input, as the keyboard gives them: each of `held`
// down, the key down and up, the held keys up again.
inline void Keys(WORD key, std::initializer_list<WORD> held = {}) {
    std::vector<INPUT> inputs;
    const auto add = [&inputs](WORD vk, bool up) {
        INPUT input{};
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = vk;
        input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
        inputs.push_back(input);
    };
    for (const WORD h : held) {
        add(h, false);
    }
    add(key, false);
    add(key, true);
    for (const WORD h : held) {
        add(h, true);
    }
    SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

// A plain left press and release at `x`, `y` of `window`'s client area, posted.
inline void LeftClickAt(HWND window, int x, int y) {
    PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    PostMessageW(window, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
}

}  // namespace quorvane::test
