// SPDX-License-Identifier: MIT

#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Reference.h"
#include "Require.h"
#include "model/LogEntry.h"
#include "model/LogEntryList.h"
#include "support/Core.h"
#include "views/ApplyFilters.h"
#include "views/FindNext.h"
#include "views/SortByColumn.h"

namespace quorvane::fuzz {

// The core routines' surroundings as the tests give them, with the fake window and clock:
// every box is answered with Ignore, nothing is shown, and a read makes one progress
// point, at its first line.
struct Core : test::Core {
    Core() { OneProgressPointPerRead(); }
};

inline std::vector<LogEntry> Entries(const LogEntryList& list) {
    std::vector<LogEntry> entries;
    entries.reserve(list.Count());
    for (std::size_t row = 1; row <= list.Count(); ++row) {
        entries.push_back(list.At(RowNumber(static_cast<std::int64_t>(row))));
    }
    return entries;
}

inline bool Same(const LogEntry& a, const LogEntry& b) {
    return a.Time == b.Time && a.Duration == b.Duration && a.Event == b.Event;
}

inline bool Same(const std::vector<LogEntry>& a, const std::vector<LogEntry>& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (!Same(a[i], b[i])) {
            return false;
        }
    }
    return true;
}

// Rebuilds the view with the two boxes set as given and checks it against the log.
inline void CheckedApplyFilters(Core& core, std::int32_t delays, std::int32_t failures) {
    core.state.ShowDelays = delays;
    core.state.ShowFailures = failures;
    ApplyFilters(core.ctx);
    const std::vector<LogEntry> expected =
        reference::Filter(Entries(core.state.LogQueue), delays != 0, failures != 0);
    Require(Same(Entries(core.state.ViewQueue), expected), "the view holds the filtered log");
    Require(core.window.Selected.Value() == (expected.empty() ? 0 : 1),
            "row 1 is selected after a rebuild");
}

// A press on heading `column`, checked against a stable sort of the view as it was.
inline void CheckedSort(Core& core, std::int16_t column) {
    MainState& state = core.state;
    const bool descending = column == state.LastSortColumn && state.SortDescending == 0;
    std::vector<LogEntry> expected = Entries(state.ViewQueue);
    reference::Sort(expected, column, descending);
    state.ClickedColumn = column;
    SortByColumn(core.ctx);
    Require(state.SortDescending == (descending ? 1 : 0), "the direction alternates");
    Require(state.LastSortColumn == column, "the column is kept for the next press");
    Require(Same(Entries(state.ViewQueue), expected), "the view is sorted stably");
}

// One Find Next, checked against a walk over the rows.
inline void CheckedFind(Core& core, std::string_view text, bool down, bool matchCase) {
    ProgramWide& program = core.program;
    program.FindText.Assign(text);
    program.FindDirection.Assign(down ? "D" : "U");
    program.MatchCase = matchCase ? 1 : 0;
    const RowNumber selected = core.window.SelectedRow();
    const std::int64_t from = selected.IsNone() ? core.state.SearchRow.Value() : selected.Value();
    const reference::FindResult expected = reference::FindNext(
        Entries(core.state.ViewQueue), from, program.FindText.Trimmed(), down, matchCase);
    const int beeps = core.window.Beeps;

    FindNext(core.ctx);
    Require(core.state.SearchRow.Value() == expected.SearchRow, "the search stands where it ended");
    if (expected.Row != 0) {
        Require(core.window.Selected.Value() == expected.Row, "the row found is selected");
        Require(core.window.Beeps == beeps, "a search that finds says nothing");
    } else {
        Require(core.window.SelectedRow() == selected, "a search that fails keeps the selection");
        Require(core.window.Beeps == beeps + 1, "a search that fails beeps once");
    }
}

}  // namespace quorvane::fuzz
