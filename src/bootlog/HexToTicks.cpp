#include "bootlog/HexToTicks.h"

#include <cstdint>

#include "model/FixedText.h"

namespace quorvane {

std::int32_t HexToTicks(std::string_view field) {
    const std::string_view digits = TrimTrailingSpaces(field);
    std::uint32_t value = 0;  // unsigned, so the wrap modulo 2^32 is well defined
    for (const char raw : digits) {
        const char c = UpperAscii(raw);
        std::uint32_t digit = 0;
        if (c >= '0' && c <= '9') {
            digit = static_cast<std::uint32_t>(c - '0');
        } else if (c >= 'A' && c <= 'F') {
            digit = static_cast<std::uint32_t>(c - 'A' + 10);
        } else {
            return 0;
        }
        value = value * 16 + digit;
    }
    return static_cast<std::int32_t>(value);
}

}  // namespace quorvane
