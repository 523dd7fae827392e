// SPDX-License-Identifier: MIT

#include "state/Window.h"

#include "model/ErrorCodes.h"

namespace quorvane {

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

void ShowStopBox(Window& window, int code) {
    if (window.StopBox(ErrorMessage(code)) == StopAnswer::Abort) {
        window.EndProgramNow();
    }
}

}  // namespace quorvane
