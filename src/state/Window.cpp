/*
 * Supplies the file choices for text dialogs and turns an error code into a Stop box.
 */
#include "state/Window.h"

#include "model/ErrorCodes.h"

namespace quorvane {

std::vector<FileType> TextFileTypes() {
    return {{"Text files", "*.TXT"}, {"All files", "*.*"}};
}

void ShowStopBox(Window& window, int code) {
    if (window.StopBox(ErrorMessage(code)) == StopAnswer::Abort) {
        window.EndProgramNow();
    }
}

}  // namespace quorvane
