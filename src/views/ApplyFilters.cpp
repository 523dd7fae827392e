// SPDX-License-Identifier: MIT

#include "views/ApplyFilters.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include "model/ErrorCodes.h"
#include "model/Simd.h"

namespace quorvane {

namespace {

constexpr Duration DelayThreshold = Duration::FromRatio(1, 4);  // 0.2500 seconds

// Setting bit 5 of a byte turns F into f, A into a and so on, and no other byte becomes
// one of the four lower-case letters: so a run of four bytes, each with bit 5 set,
// equals "fail" exactly when it spells FAIL with only the letters a to z folded.
constexpr simd::FixedPattern<4> FailureMark = {{0x20, 0x20, 0x20, 0x20}, {'f', 'a', 'i', 'l'}};

}  // namespace

bool HasFailureMark(const char* text, std::size_t size) {
    return simd::ContainsFixed<FailureMark>(text, size);
}

bool PassesDelayTest(const LogEntry& entry) {
    return entry.Duration >= DelayThreshold;
}

bool PassesDelayTest(const EntryView& entry) {
    return entry.Duration >= DelayThreshold;  // without the padded copy
}

bool PassesFailureTest(const LogEntry& entry) {
    // The padded field followed by the zeros HasFailureMark may read past it.
    char text[EventText::Length + simd::ScanOverRead] = {};
    std::memcpy(text, entry.Event.data(), EventText::Length);
    return HasFailureMark(text, EventText::Length);
}

bool PassesFailureTest(const EntryView& entry) {
    return HasFailureMark(entry.Event.data(), entry.Event.size());
}

namespace {

// Rebuilds ViewQueue with the entries of LogQueue that pass the ticked filters (one at
// least), in log order; the code of a failed append, else 0.
int TakeFiltered(MainState& state, bool delays, bool failures) {
    LogEntryList& log = state.LogQueue;
    LogEntryList& view = state.ViewQueue;
    // The shown list refers to the log's entries: a rebuild copies 4-byte references
    // into the capacity kept from the rebuild before.
    view.ReferToEntriesOf(log);
    const std::int64_t count = static_cast<std::int64_t>(log.Count());
    // Capacity for every entry at once, so the order array is not grown step by step.
    // Without it a filtered list may still fit: the appends report what does not.
    static_cast<void>(view.Reserve(static_cast<std::size_t>(count)));

    int code = error::None;
    // Entries are tested in place rather than read through the two lists' Buffers; when
    // these end, the Buffers and LogQueue's Current are where reading each entry with Get
    // and storing it with Append would leave them.
    InPlaceReading fromLog(log);
    InPlaceReading intoView(view);
    // The log's references are taken once: each append writes to memory the compiler
    // cannot tell apart from the log's order array, which would otherwise be reloaded.
    const EntryRef* refs = fromLog.References().data();
    const std::size_t total = fromLog.References().size();
    const EntryStore& entries = fromLog.Entries();

    std::int64_t row = count + 1;
    for (std::size_t i = 0; i < total; ++i) {
        const EntryRef ref = refs[i];
        if ((delays && entries.DurationAt(ref) >= DelayThreshold) ||
            (failures && PassesFailureTest(entries.Read(ref)))) {
            code = view.AppendReference(ref);
            if (code != error::None) {
                // No memory for this entry: the list ends with the entries before it, in
                // log order, rather than going on with gaps wherever memory came free.
                row = static_cast<std::int64_t>(i) + 1;
                break;
            }
        }
    }
    // After every entry RowIndex is one past the last, else at the one that could not be
    // stored.
    state.RowIndex = RowNumber(row);
    fromLog.ReadUpTo(RowNumber(row <= count ? row : count));
    intoView.ReadUpTo(RowNumber(static_cast<std::int64_t>(view.Count())));
    return code;
}

}  // namespace

void ApplyFilters(const Context& ctx) {
    MainState& state = ctx.state;
    LogEntryList& log = state.LogQueue;
    LogEntryList& view = state.ViewQueue;

    const std::int64_t count = static_cast<std::int64_t>(log.Count());
    const bool delays = state.ShowDelays != 0;
    const bool failures = state.ShowFailures != 0;
    int code = error::None;
    if (!delays && !failures) {
        // Every entry in log order: the shown list shares the log's order array, so the
        // rebuild takes no memory, and cannot run out of it.
        view.ShowAllOf(log);
        state.RowIndex = RowNumber(count + 1);
        InPlaceReading fromLog(log);
        InPlaceReading intoView(view);
        fromLog.ReadUpTo(RowNumber(count));
        intoView.ReadUpTo(RowNumber(count));
    } else {
        code = TakeFiltered(state, delays, failures);
    }

    ctx.window.ViewQueueChanged();
    // Also gives the list the focus; with nothing shown no row gets selected.
    ctx.window.SelectRow(RowNumber(1));
    if (code != error::None) {
        // Told once, over the list as it now stands.
        ShowStopBox(ctx.window, code);
    }
}

}  // namespace quorvane
