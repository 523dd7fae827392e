// SPDX-License-Identifier: MIT

#include "model/ErrorCodes.h"

namespace quorvane {

// Maps an error code to its fixed English text with a switch; LastError::Message calls it for the
// stored code.
std::string ErrorMessage(int code) {
    switch (code) {
        // Success gives an empty text, not a message of its own.
        case error::None:
            return "";
        case error::FileNotFound:
            return "File Not Found";
        case error::PathNotFound:
            return "Path Not Found";
        case error::TooManyOpenFiles:
            return "Too Many Open Files";
        case error::AccessDenied:
            return "Access Denied";
        case error::InsufficientMemory:
            return "Insufficient Memory";
        case error::EntryNotFound:
            return "Entry Not Found";
        case error::RecordNotAvailable:
            return "Record Not Available";
        case error::FileNotOpen:
            return "File Not Open";
        case error::InvalidFilename:
            return "Invalid Filename";
        case error::FileAlreadyOpen:
            return "File Already Open";
        case error::NoCreateAttribute:
            return "No Create Attribute";
        default:
            // The number is added because system errors not listed above arrive here unchanged:
            // code 32 gives "Unknown Error Posted : 32".
            return "Unknown Error Posted : " + std::to_string(code);
    }
}

}  // namespace quorvane
