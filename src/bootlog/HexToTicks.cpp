// SPDX-License-Identifier: MIT

#include "bootlog/HexToTicks.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "model/FixedText.h"

namespace quorvane::hex {

std::int32_t TicksOfGroups(std::string_view field) {
    constexpr std::size_t Group = 8;
    const std::string_view digits = TrimTrailingSpaces(field);
    // Groups of eight from the front, the first one short when the count is no multiple
    // of eight: the value is the last group's, as the digits before it count in
    // multiples of 2^32; each group must be digits alone.
    std::uint32_t value = 0;
    bool valid = true;
    std::size_t group = digits.empty() ? 0 : (digits.size() - 1) % Group + 1;
    for (std::size_t at = 0; at < digits.size(); at += group, group = Group) {
        std::uint64_t word = 0;
        if (group == Group) {
            word = LoadWord(digits.data() + at);
        } else {
            char padded[Group] = {'0', '0', '0', '0', '0', '0', '0', '0'};
            std::memcpy(padded + (Group - group), digits.data() + at, group);
            word = LoadWord(padded);
        }
        valid = WordValue(word, value) && valid;
    }
    return valid ? static_cast<std::int32_t>(value) : 0;
}

}  // namespace quorvane::hex
