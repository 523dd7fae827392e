#include "views/ApplyFilters.h"

#include <cstdint>
#include <cstring>

namespace quorvane {

namespace {

constexpr Duration DelayThreshold = Duration::FromRatio(1, 4);  // 0.2500 seconds

// "fail" as the four bytes appear in memory, for a 32-bit compare at any offset.
std::uint32_t LoadFour(const char* p) {
    std::uint32_t word;
    std::memcpy(&word, p, sizeof word);
    return word;
}

const std::uint32_t FailLower = LoadFour("fail");
// Setting bit 5 of a byte turns F into f, A into a and so on, and no other byte becomes
// one of the four lower-case letters: so (word | CaseBits) == "fail" holds exactly
// when the four bytes spell FAIL with only the letters a to z folded.
constexpr std::uint32_t CaseBits = 0x20202020u;

}  // namespace

bool PassesDelayTest(const LogEntry& entry) {
    return entry.Duration >= DelayThreshold;
}

bool PassesFailureTest(const LogEntry& entry) {
    const char* text = entry.Event.data();
    constexpr std::size_t Last = FixedText<200>::Length - 4;
    // No early exit inside: a branch-free accumulation over every offset lets the compiler
    // run the loop in vector registers, which beats stopping early on a hit.
    bool found = false;
    for (std::size_t i = 0; i <= Last; ++i) {
        found |= (LoadFour(text + i) | CaseBits) == FailLower;
    }
    return found;
}

void ApplyFilters(const Context& ctx) {
    MainState& state = ctx.state;
    RecordList<LogEntry>& log = state.LogQueue;
    RecordList<LogEntry>& view = state.ViewQueue;

    view.Clear();
    const std::int64_t count = static_cast<std::int64_t>(log.Count());
    view.Reserve(static_cast<std::size_t>(count));

    const bool delays = state.ShowDelays != 0;
    const bool failures = state.ShowFailures != 0;
    const bool takeAll = !delays && !failures;

    // Entries are read in place rather than through LogQueue's Buffer; the Buffer and
    // Current are brought to where a walk with Get would leave them afterwards.
    std::int64_t row = 1;
    for (; row <= count; ++row) {
        const LogEntry& entry = log.At(RowNumber(row));
        if (takeAll || (delays && PassesDelayTest(entry)) ||
            (failures && PassesFailureTest(entry))) {
            // A failed append (no memory) leaves the entry out; the walk goes on.
            view.AppendCopy(entry);
        }
    }
    state.RowIndex = RowNumber(row);
    if (count > 0) {
        log.Get(RowNumber(count));
    }

    ctx.window.ViewQueueChanged();
    // Also gives the list the focus; with nothing shown no row gets selected.
    ctx.window.SelectRow(RowNumber(1));
}

}  // namespace quorvane
