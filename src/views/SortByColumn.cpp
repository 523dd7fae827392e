#include "views/SortByColumn.h"

#include <cstring>

namespace quorvane {

namespace {

// -1, 0 or 1 as a is before, equal to or after b by one key, ascending.
int CompareTime(const LogEntry& a, const LogEntry& b) {
    return (a.Time > b.Time) - (a.Time < b.Time);
}

int CompareDuration(const LogEntry& a, const LogEntry& b) {
    return (a.Duration > b.Duration) - (a.Duration < b.Duration);
}

// Byte by byte as unsigned codes. Both texts are padded with spaces to the same length,
// so comparing all of it is the same as padding the shorter one: trailing spaces never
// decide anything.
int CompareEvent(const LogEntry& a, const LogEntry& b) {
    return std::memcmp(a.Event.data(), b.Event.data(), FixedText<200>::Length);
}

// The keys of a column as a comparison object, so that the sort's inner loop has the
// column and the direction compiled in. Descending reverses each key's comparison; a
// descending sort is not the reverse of the ascending one, because entries that are
// equal in every key keep their previous order either way.
template <int Column, bool Descending>
struct ColumnOrder {
    bool operator()(const LogEntry& a, const LogEntry& b) const {
        if constexpr (Column == 1) {
            return Descending ? b.Time < a.Time : a.Time < b.Time;
        } else {
            const int first = Column == 2 ? CompareDuration(a, b) : CompareEvent(a, b);
            if (first != 0) {
                return Descending ? first > 0 : first < 0;
            }
            return Descending ? b.Time < a.Time : a.Time < b.Time;
        }
    }
};

template <int Column>
void SortView(RecordList<LogEntry>& view, bool descending) {
    if (descending) {
        view.SortStable(ColumnOrder<Column, true>{});
    } else {
        view.SortStable(ColumnOrder<Column, false>{});
    }
}

}  // namespace

bool SortsBefore(const LogEntry& a, const LogEntry& b, int column, bool descending) {
    int order = 0;
    switch (column) {
        case 1:
            order = CompareTime(a, b);
            break;
        case 2:
            order = CompareDuration(a, b);
            break;
        case 3:
            order = CompareEvent(a, b);
            break;
        default:
            return false;
    }
    if (order == 0 && column != 1) {
        order = CompareTime(a, b);
    }
    return descending ? order > 0 : order < 0;
}

void SortByColumn(const Context& ctx) {
    MainState& state = ctx.state;
    ctx.window.SetProgramCursor(ProgramCursor::Busy);
    // The tip "Click headings to sort on column" has done its work once a sort was made.
    ctx.window.SwitchOffListToolTip();

    state.SortDescending =
        state.ClickedColumn == state.LastSortColumn ? 1 - state.SortDescending : 0;
    const bool descending = state.SortDescending != 0;
    switch (state.ClickedColumn) {
        case 1:
            SortView<1>(state.ViewQueue, descending);
            break;
        case 2:
            SortView<2>(state.ViewQueue, descending);
            break;
        case 3:
            SortView<3>(state.ViewQueue, descending);
            break;
        default:
            break;  // not a column: nothing is sorted, the direction still alternates
    }
    state.LastSortColumn = state.ClickedColumn;

    // The selected row keeps its number; it now marks whichever entry sorted into it.
    ctx.window.ViewQueueChanged();
    ctx.window.SetProgramCursor(ProgramCursor::Cleared);
}

}  // namespace quorvane
