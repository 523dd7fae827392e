// SPDX-License-Identifier: MIT

#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "model/LogEntry.h"
#include "model/LogEntryList.h"
#include "model/RowNumber.h"
#include "state/Window.h"
#include "win32/Units.h"

namespace quorvane::win32 {

// EntryList: the three-column list of the main window over a list of entries, a control
// of its own with a header control for its headings. It keeps nothing per row: the
// selection is one row number and each visible cell is formatted as it is drawn, so every
// step costs the same at any row count. Columns "Time" 39 and "Duration" 35 units wide
// plus their border line, both resizable by dragging their heading's boundary; "Event"
// reaches the right edge. The vertical scroll bar moves by rows (32-bit positions), the
// horizontal one by whole columns: at position n the first n columns are hidden.
class EntryList {
  public:
    static constexpr int ColumnCount = 3;
    static constexpr int BorderWidth = 1;  // the line right of "Time" and "Duration"
    static constexpr int BorderReach = 3 * BorderWidth;

    EntryList(HWND parent, int id, const LogEntryList& entries, HFONT font,
              const DialogUnits& units);
    ~EntryList();
    EntryList(const EntryList&) = delete;
    EntryList& operator=(const EntryList&) = delete;

    HWND Handle() const { return hwnd_; }
    HWND Header() const { return header_; }

    // The entries changed: the scroll range follows, the selection keeps its row number
    // when the list still holds it and is cleared otherwise; the list is drawn again.
    void Reload();
    // Makes the row selected, brings it into view and gives the list the focus; a row the
    // list does not hold leaves no row selected.
    void SelectRow(RowNumber row);
    RowNumber SelectedRow() const { return RowNumber(selected_); }

    // Where a press at `point` (list client coordinates; heading true for the header's
    // strip) lands; the place of the last plain left press.
    ListPlace PlaceAt(bool heading, POINT point) const;
    ListPlace PlaceOfLastPress() const { return lastPlace_; }

    // The first row shown (1-based; 0 when empty), the rows a page holds, and the hidden
    // columns.
    std::int64_t TopRow() const { return count_ > 0 ? top_ + 1 : 0; }
    int PageRows() const;
    std::int64_t RowCount() const { return count_; }
    int HiddenColumns() const { return hidden_; }
    int ColumnWidth(int column) const;  // 0-based; the pixel width, border included
    int HeaderHeight() const { return headerHeight_; }
    int RowHeight() const { return rowHeight_; }

    // Scrolls so that row `top` (1-based) is the first shown, within the range.
    void ScrollTo(std::int64_t top);
    void ShowColumnsFrom(int first);

    // Called after the list has handled a plain left press (no Shift, Ctrl or Alt; not the
    // second press of a double click) on a row, below the rows or on a heading.
    std::function<void()> onPlainLeftPress;

    static LRESULT CALLBACK Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

  private:
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK HeaderProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                            UINT_PTR id, DWORD_PTR self);
    void Layout();
    void UpdateScrollBars();
    void BuildHeadings();
    void Paint(HDC dc, const RECT& area);
    void MoveSelection(std::int64_t row);
    void EnsureVisible(std::int64_t row);
    void OnVerticalScroll(int request);
    void OnHorizontalScroll(int request);
    int TrackPosition(int bar) const;
    // The left edge of each shown column in client coordinates; -1 for a hidden one.
    std::array<int, ColumnCount> ColumnStarts() const;
    int ClientWidth() const;
    int RowsAreaHeight() const;
    static bool PlainLeft(WPARAM keys);

    const LogEntryList& entries_;
    HWND hwnd_ = nullptr;
    HWND header_ = nullptr;
    HFONT font_;
    std::array<int, ColumnCount> widths_{};  // "Event"'s is the width it has at least
    std::array<int, ColumnCount> indents_{};
    int rowHeight_ = 1;
    int headerHeight_ = 0;
    std::int64_t count_ = 0;
    std::int64_t top_ = 0;       // 0-based first row shown
    std::int64_t selected_ = 0;  // 1-based, 0 none
    int hidden_ = 0;
    bool buildingHeadings_ = false;
    ListPlace lastPlace_;
};

}  // namespace quorvane::win32
