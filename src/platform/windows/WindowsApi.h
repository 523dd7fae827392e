// SPDX-License-Identifier: MIT

#pragma once

// The Win32 API without the min and max macros (they break std::min) and without the
// rarely used parts.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
