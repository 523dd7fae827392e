#pragma once

#include <cstdint>
#include <string_view>

namespace quorvane {

// The log's clock ticks 18 times a second; durations are counted at that rate.
inline constexpr std::int64_t TicksPerSecond = 18;
// A tick stamp as a time of day: 5.556 hundredths of a second per tick, the fraction
// 5556 / 1000 truncated toward zero. Deliberately not the 100 / 18 that durations use,
// so that times of day stay those the viewer has always shown.
inline constexpr std::int64_t TickHundredthsNumerator = 5556;
inline constexpr std::int64_t TickHundredthsDenominator = 1000;

// The tick value of a log line's 8-character tick field; 0 means no valid stamp.
// Lower-case letters count as upper case and trailing spaces are ignored; any other
// character that is not a hexadecimal digit makes the result 0. The value is taken
// modulo 2^32 as a signed number, so "FFFFFFFF" gives -1.
std::int32_t HexToTicks(std::string_view field);

}  // namespace quorvane
