// SPDX-License-Identifier: MIT

#include "state/Window.h"

#include <algorithm>
#include <array>
#include <charconv>

#include "model/ErrorCodes.h"

namespace quorvane {

// Holds the parts of the window interface that need no screen: the dialogs' file types, a path
// check, the default progress text, and the Stop box, whose Abort answer ends the program.
std::vector<FileType> TextFileTypes() {
    return {{"Text files", "*.TXT"}, {"All files", "*.*"}};
}

bool IsWellFormedPath(std::string_view path) {
    if (path.empty()) {
        return false;
    }
    for (const char c : path) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 32 || c == '<' || c == '>' || c == '"' || c == '|' || c == '?' || c == '*') {
            return false;
        }
    }
    return true;
}

void Window::ShowProgress(int percent) {
    // Built in place: a read short of memory still shows how far it has come.
    constexpr std::string_view Reading = "Reading log file ";
    // Twelve extra bytes fit the longest 32-bit int, "-2147483648" with 11 characters, plus the
    // percent sign; passing end - 1 to to_chars keeps that last byte free.
    std::array<char, Reading.size() + 12> text{};
    char* const end = text.data() + text.size();
    char* p = std::copy(Reading.begin(), Reading.end(), text.data());
    p = std::to_chars(p, end - 1, percent).ptr;
    *p++ = '%';
    SetStatusText(std::string_view(text.data(), static_cast<std::size_t>(p - text.data())));
}

void ShowStopBox(Window& window, int code) {
    if (window.StopBox(ErrorMessage(code)) == StopAnswer::Abort) {
        window.EndProgramNow();
    }
}

}  // namespace quorvane
