#pragma once

#include "platform/windows/WindowsApi.h"

namespace quorvane::platform {

// The code a file operation reports for a Win32 error: missing file 2, missing path 3,
// no handle left 4, no access or a sharing or lock conflict 5; any other error keeps
// its own number.
inline int FileErrorCode(DWORD error) {
    switch (error) {
        case ERROR_FILE_NOT_FOUND:
            return 2;
        case ERROR_PATH_NOT_FOUND:
            return 3;
        case ERROR_TOO_MANY_OPEN_FILES:
            return 4;
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
            return 5;
        case ERROR_SUCCESS:
            // A failed call that left no reason: report a general failure, never success.
            return ERROR_GEN_FAILURE;
        default:
            return static_cast<int>(error);
    }
}

// The code for the error the last failed Win32 call left.
inline int LastFileErrorCode() {
    return FileErrorCode(GetLastError());
}

}  // namespace quorvane::platform
