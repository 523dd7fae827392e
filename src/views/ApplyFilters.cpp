#include "views/ApplyFilters.h"

#include <cstring>

namespace quorvane {

namespace {

constexpr Duration DelayThreshold = Duration::FromRatio(1, 4);  // 0.2500 seconds

}  // namespace

bool PassesDelayTest(const LogEntry& entry) { return entry.Duration >= DelayThreshold; }

bool PassesFailureTest(const LogEntry& entry) {
    // Look for each "F" or "f" with memchr (fast on long texts without one), then compare
    // the next three bytes with only a to z upper-cased.
    const char* text = entry.Event.data();
    const std::size_t size = FixedText<200>::Length;
    for (const char first : {'F', 'f'}) {
        const char* p = text;
        const char* end = text + size;
        while (end - p >= 4) {
            const void* hit = std::memchr(p, first, static_cast<std::size_t>(end - p - 3));
            if (hit == nullptr) {
                break;
            }
            const char* f = static_cast<const char*>(hit);
            if (UpperAscii(f[1]) == 'A' && UpperAscii(f[2]) == 'I' && UpperAscii(f[3]) == 'L') {
                return true;
            }
            p = f + 1;
        }
    }
    return false;
}

}  // namespace quorvane
