// SPDX-License-Identifier: MIT

#pragma once

#include <string_view>

namespace quorvane {

// Ends the invalid-file, not-current and not-found messages: two carriage returns (no
// line feeds), then the advice. 156 bytes.
inline constexpr std::string_view NewLogAdvice =
    "\r\rYou can create a new Boot Log file by choosing option [2] from the Windows 95 "
    "Startup Menu. (Press F8 while booting in order to display the Startup Menu.)";

}  // namespace quorvane
