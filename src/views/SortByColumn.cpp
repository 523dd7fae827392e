#include "views/SortByColumn.h"

namespace quorvane {

namespace {

template <int Column>
void SortView(RecordList<LogEntry>& view, bool descending) {
    if (descending) {
        view.SortStable(ColumnOrder<Column, true>{});
    } else {
        view.SortStable(ColumnOrder<Column, false>{});
    }
}

}  // namespace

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
