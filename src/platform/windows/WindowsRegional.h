// SPDX-License-Identifier: MIT

#pragma once

#include <string_view>

#include "model/RegionalSettings.h"

namespace quorvane::platform {

// Where the user's short date and time settings live under HKEY_CURRENT_USER.
inline constexpr std::string_view IntlKey = "Control Panel\\International";

// Reads the intl values from the key `subKey` of HKEY_CURRENT_USER: sShortDate,
// sTime (its first character), iTime ("1": 24-hour clock), iTLZero ("1": leading zero),
// s1159 and s2359. A missing key or value, or an empty pattern or separator, keeps the
// default.
RegionalSettings ReadRegionalSettingsFromKey(std::string_view subKey);

}  // namespace quorvane::platform
