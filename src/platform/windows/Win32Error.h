// SPDX-License-Identifier: MIT

#pragma once

#include "model/ErrorCodes.h"
#include "platform/windows/WindowsApi.h"

namespace quorvane::platform {

// Win32 errors whose numbers are the program's own codes for other failures.
static_assert(ERROR_READ_FAULT == error::EntryNotFound);
static_assert(ERROR_DUP_NAME == error::FileAlreadyOpen);
static_assert(ERROR_NETWORK_BUSY == error::NoCreateAttribute);

// The code a file operation reports for a Win32 error: missing file 2, missing path 3,
// no handle left 4, no access or a sharing or lock conflict 5; any other error keeps
// its own number, unless that number is one of the program's own codes.
[[nodiscard]] inline int FileErrorCode(DWORD error) {
    switch (error) {
        case ERROR_FILE_NOT_FOUND:
            return error::FileNotFound;
        case ERROR_PATH_NOT_FOUND:
            return error::PathNotFound;
        case ERROR_TOO_MANY_OPEN_FILES:
            return error::TooManyOpenFiles;
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
        // Errors whose numbers would read as one of the program's own codes (30 "Entry Not
        // Found", 52 "File Already Open", 54 "No Create Attribute", ...) and would show a
        // wrong message: a device or network that failed the transfer denied the access.
        case ERROR_READ_FAULT:
        case ERROR_DUP_NAME:
        case ERROR_NETWORK_BUSY:
        // 37 and 45 have no Win32 name.
        case error::FileNotOpen:
        case error::InvalidFilename:
            return error::AccessDenied;
        case ERROR_SUCCESS:
            // A failed call that left no reason: report a general failure, never success.
            return ERROR_GEN_FAILURE;
        default:
            return static_cast<int>(error);
    }
}

// The code for the error the last failed Win32 call left.
[[nodiscard]] inline int LastFileErrorCode() {
    return FileErrorCode(GetLastError());
}

}  // namespace quorvane::platform
