// SPDX-License-Identifier: MIT

#pragma once

#include <cstdint>

#include "model/DayNumber.h"
#include "model/FixedText.h"
#include "model/TimeValue.h"

namespace quorvane {

// File attribute bits as a directory lookup reports them.
namespace attrib {
inline constexpr std::uint8_t ReadOnly = 0x01;
inline constexpr std::uint8_t Hidden = 0x02;
inline constexpr std::uint8_t System = 0x04;
inline constexpr std::uint8_t Directory = 0x10;
inline constexpr std::uint8_t Archive = 0x20;
inline constexpr std::uint8_t Kept = ReadOnly | Hidden | System | Directory | Archive;  // 0x37
}  // namespace attrib

// One file found by a directory lookup.
struct DirEntry {
    FixedText<13> Name;  // the short 8.3 name where the file system has one
    DayNumber Date;      // local date of the last modification
    TimeValue Time;      // local time of day of it, seconds rounded down to even
    std::int64_t Size = 0;
    std::uint8_t Attrib = 0;
};

}  // namespace quorvane
