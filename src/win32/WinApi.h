// SPDX-License-Identifier: MIT

#pragma once

// The Win32 API as the window uses it: the system's windows, the common controls and the
// common dialogs, the UTF-16 ("W") forms throughout, without the min and max macros.
#ifndef UNICODE
#define UNICODE
#endif
#ifndef _UNICODE
#define _UNICODE
#endif
#include "platform/windows/WindowsApi.h"

#include <commctrl.h>
#include <commdlg.h>

// The common dialogs name a function FindText, which is also a program-wide value.
#undef FindText
