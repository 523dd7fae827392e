// SPDX-License-Identifier: MIT

#pragma once

#include <QAbstractItemView>
#include <QPoint>

#include "model/LogEntry.h"
#include "model/LogEntryList.h"
#include "model/RowNumber.h"
#include "state/Window.h"
#include "ui/EntryColumns.h"
#include "ui/EntryHeader.h"
#include "ui/EntryModel.h"

namespace quorvane::ui {

class DialogUnits;

// Where a press on the list landed is the core's ListPlace (state/Window.h).
using quorvane::ListPlace;

// EntryList: the three-column list of the main window over a list of entries. Columns
// "Time" 39 and "Duration" 35 units wide plus their border line, both resizable by
// dragging; "Event" reaches the right edge. The horizontal scroll bar moves by whole
// columns: at position n the first n columns are hidden. Reports plain left presses.
//
// The rows all have one height and the vertical scroll bar counts whole rows, so where a
// row lies is worked out from its number: the list keeps nothing per row (a table view's
// row heading, even hidden, would hold a record for each). It moves, selects and draws
// as a table view with these settings does.
class EntryList : public QAbstractItemView {
    Q_OBJECT

  public:
    static constexpr int BorderWidth = entry_columns::BorderWidth;  // one window-border width
    static constexpr int BorderReach = 3 * BorderWidth;

    EntryList(const LogEntryList& entries, const DialogUnits& units, QWidget* parent);

    EntryModel& Model() { return model_; }
    // The heading strip.
    QHeaderView* header() const { return header_; }

    // Makes the row selected, brings it into view and gives the list the focus; a row
    // the list does not hold leaves no row selected.
    void SelectRow(RowNumber row);
    RowNumber SelectedRow() const;
    // Selects the row again after the entries changed, if the list still holds it;
    // neither scrolls nor moves the focus.
    void KeepSelectedRow(RowNumber row);

    // The place of the last plain left press, as the list stood once it had handled it.
    ListPlace PlaceOfLastPress() const { return lastPlace_; }
    ListPlace PlaceAt(bool onHeading, QPoint pos) const;

    // The horizontal position: 0, 1 or 2 columns hidden on the left.
    int HiddenColumns() const;

    // Rows (from 0) and the viewport's pixels, as a table view gives them: the row at
    // height `y` (-1 for none), where a row starts (-1 for none), and its height (0 for
    // none).
    int rowAt(int y) const;
    int rowViewportPosition(int row) const;
    int rowHeight(int row) const;

    QRect visualRect(const QModelIndex& index) const override;
    QModelIndex indexAt(const QPoint& point) const override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;

  signals:
    // A plain left press (no Shift, Ctrl or Alt; not the second press of a double
    // click), emitted before the list handles it.
    void PlainLeftPress();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void updateGeometries() override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    int horizontalOffset() const override;
    int verticalOffset() const override;
    bool isIndexHidden(const QModelIndex& index) const override;
    void setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) override;
    QRegion visualRegionForSelection(const QItemSelection& selection) const override;
    void initViewItemOption(QStyleOptionViewItem* option) const override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    int RowCount() const { return model_.rowCount(); }
    int FirstShownRow() const;
    // The rows the viewport shows whole (at least one).
    int RowsInViewport() const;
    int ColumnAt(int x) const;
    QModelIndex MoveAcross(QModelIndex current, CursorAction action) const;
    void KeepScrollRanges();
    void TakePlaceOfPress();
    void ShowColumnsFrom(int first);
    bool ShowToolTip(QEvent* event, QWidget* over);

    EntryModel model_;
    EntryHeader* header_;
    int rowHeight_;
    bool lastPressOnHeading_ = false;
    QPoint lastPress_;
    bool pressPending_ = false;
    ListPlace lastPlace_;
    bool pressInEmptyArea_ = false;  // the buttons went down below the last entry
    int hidden_ = 0;
};

}  // namespace quorvane::ui
