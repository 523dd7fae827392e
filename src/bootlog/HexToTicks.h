#pragma once

#include <cstdint>
#include <string_view>

namespace quorvane {

// The tick value of a log line's 8-character tick field; 0 means no valid stamp.
// Lower-case letters count as upper case and trailing spaces are ignored; any other
// character that is not a hexadecimal digit makes the result 0. The value is taken
// modulo 2^32 as a signed number, so "FFFFFFFF" gives -1.
std::int32_t HexToTicks(std::string_view field);

}  // namespace quorvane
