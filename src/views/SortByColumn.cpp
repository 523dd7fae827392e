// SPDX-License-Identifier: MIT

#include "views/SortByColumn.h"

#include <algorithm>
#include <cstring>

#include "model/ErrorCodes.h"

namespace quorvane {

int CompareEventTexts(std::string_view a, std::string_view b) {
    const std::size_t common = std::min(a.size(), b.size());
    if (common > 0) {
        if (const int c = std::memcmp(a.data(), b.data(), common); c != 0) {
            return c;
        }
    }
    // The longer text goes on where the other has its padding spaces.
    const bool aLonger = a.size() > b.size();
    for (const char c : (aLonger ? a : b).substr(common)) {
        if (c != ' ') {
            const bool below = static_cast<unsigned char>(c) < static_cast<unsigned char>(' ');
            return below == aLonger ? -1 : 1;
        }
    }
    return 0;
}

namespace {

enum class Direction { Ascending, Descending };

// Signed times in the order of unsigned numbers.
std::uint64_t TimeOrderKey(std::int64_t time) {
    return static_cast<std::uint64_t>(time) ^ (std::uint64_t{1} << 63);
}

template <Direction Order>
int SortByTime(LogEntryList& view) {
    return view.SortByNumber<Order == Direction::Descending>(
        [](const EntryStore& store, EntryRef ref) { return TimeOrderKey(store.TimeAt(ref)); });
}

template <Direction Order>
int SortByDuration(LogEntryList& view) {
    constexpr bool Descending = Order == Direction::Descending;
    return view.SortByKey(
        [](const EntryStore& store, EntryRef ref) {
            const EntryView entry = store.Read(ref);
            return DurationKey{entry.Time, entry.Duration.TenThousandths(), 0};
        },
        [](const DurationKey& a, const DurationKey& b) {
            if (a.Duration != b.Duration) {
                return Descending ? b.Duration < a.Duration : a.Duration < b.Duration;
            }
            return Descending ? b.Time < a.Time : a.Time < b.Time;
        });
}

// Event, then Time: the order of EventOrder, which SortByText gives by sorting slices
// of the texts rather than comparing entries.
template <Direction Order>
int SortByEvent(LogEntryList& view) {
    return view.SortByText<Order == Direction::Descending>(
        [](const EntryView& entry) { return TimeOrderKey(entry.Time); });
}

template <Direction Order>
int SortView(LogEntryList& view, int column) {
    switch (column) {
        case 1:
            return SortByTime<Order>(view);
        case 2:
            return SortByDuration<Order>(view);
        case 3:
            return SortByEvent<Order>(view);
        default:
            return error::None;  // not a column: nothing is sorted, the direction still alternates
    }
}

}  // namespace

void SortByColumn(const Context& ctx) {
    MainState& state = ctx.state;
    ctx.window.SetProgramCursor(ProgramCursor::Busy);
    // The tip "Click headings to sort on column" has done its work once a sort was made.
    ctx.window.SwitchOffListToolTip();

    const std::int32_t previousDescending = state.SortDescending;
    state.SortDescending =
        state.ClickedColumn == state.LastSortColumn ? 1 - state.SortDescending : 0;
    const int code = state.SortDescending != 0
                         ? SortView<Direction::Descending>(state.ViewQueue, state.ClickedColumn)
                         : SortView<Direction::Ascending>(state.ViewQueue, state.ClickedColumn);
    if (code != error::None) {
        // No memory for the sort: the list keeps its order, and the direction stays as if
        // the heading had not been pressed, so that pressing it again sorts the same way.
        state.SortDescending = previousDescending;
        ctx.window.SetProgramCursor(ProgramCursor::Cleared);
        ShowStopBox(ctx.window, code);
        return;
    }
    state.LastSortColumn = state.ClickedColumn;

    // The selected row keeps its number; it now marks whichever entry sorted into it.
    ctx.window.ViewQueueChanged();
    ctx.window.SetProgramCursor(ProgramCursor::Cleared);
}

}  // namespace quorvane
