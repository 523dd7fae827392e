// SPDX-License-Identifier: MIT

#pragma once

#include <string_view>

namespace quorvane::test {

// The messages and the advice the user is shown, written out as the core hands them to
// the window: lines end in carriage returns, without line feeds.

// Ends the invalid-file, not-current and not-found messages.
inline constexpr std::string_view AdviceText =
    "\r\rYou can create a new Boot Log file by choosing option [2] from the Windows 95 "
    "Startup Menu. (Press F8 while booting in order to display the Startup Menu.)";

// The notice when the log is not found.
inline constexpr std::string_view NotFoundText =
    "BOOTLOG.TXT is normally in C:\\ and \"hidden\".\r\rYou can create a new Boot Log file by "
    "choosing option [2] from the Windows 95 Startup Menu. (Press F8 while booting in order to "
    "display the Startup Menu.)";

// The notice after a read that found no timed line.
inline constexpr std::string_view InvalidFileText =
    "This file does not appear to be a valid Boot Log.\r\rYou can create a new Boot Log "
    "file by choosing option [2] from the Windows 95 Startup Menu. (Press F8 while "
    "booting in order to display the Startup Menu.)";

}  // namespace quorvane::test
