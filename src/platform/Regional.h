// SPDX-License-Identifier: MIT

#pragma once

#include "model/RegionalSettings.h"

namespace quorvane::platform {

// The user's regional short date and time settings, with the defaults where nothing
// can be read. On POSIX from the LC_TIME locale; on Windows from the intl section of
// the user profile.
RegionalSettings ReadRegionalSettings();

}  // namespace quorvane::platform
