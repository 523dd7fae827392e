// SPDX-License-Identifier: MIT

#pragma once

namespace quorvane {

// Two decimal digits of a value from 0 to 99, the tens digit replaced by `lead` when
// the value is below 10 and `lead` is not '0'.
inline void WriteTwoDigits(int value, char lead, char* out) {
    out[0] = value >= 10 ? static_cast<char>('0' + value / 10) : lead;
    out[1] = static_cast<char>('0' + value % 10);
}

}  // namespace quorvane
