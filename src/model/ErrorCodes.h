// SPDX-License-Identifier: MIT

#pragma once

#include <string>

namespace quorvane {

// The error codes of file and list operations. Any other operating-system error keeps
// its own number.
namespace error {
inline constexpr int None = 0;
inline constexpr int FileNotFound = 2;
inline constexpr int PathNotFound = 3;
inline constexpr int TooManyOpenFiles = 4;
inline constexpr int AccessDenied = 5;
inline constexpr int InsufficientMemory = 8;
inline constexpr int EntryNotFound = 30;
inline constexpr int RecordNotAvailable = 33;  // also the end of a file
inline constexpr int FileNotOpen = 37;
inline constexpr int InvalidFilename = 45;
inline constexpr int FileAlreadyOpen = 52;
inline constexpr int NoCreateAttribute = 54;
}  // namespace error

// The fixed message of a code: "File Not Found" for 2, and "Unknown Error Posted : N"
// for a number without a message of its own.
std::string ErrorMessage(int code);

}  // namespace quorvane
