#include "views/SortByColumn.h"

#include "model/ErrorCodes.h"

namespace quorvane {

namespace {

template <int Column>
int SortView(RecordList<LogEntry>& view, bool descending) {
    if (descending) {
        return view.SortStable(ColumnOrder<Column, true>{});
    }
    return view.SortStable(ColumnOrder<Column, false>{});
}

int SortByKeys(RecordList<LogEntry>& view, int column, bool descending) {
    switch (column) {
        case 1:
            return SortView<1>(view, descending);
        case 2:
            return SortView<2>(view, descending);
        case 3:
            return SortView<3>(view, descending);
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
    const int code = SortByKeys(state.ViewQueue, state.ClickedColumn, state.SortDescending != 0);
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
