// SPDX-License-Identifier: MIT

#include "ui/EntryList.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QToolTip>

#include <algorithm>

#include "ui/DialogUnits.h"
#include "ui/EntryDelegate.h"

namespace quorvane::ui {

using namespace entry_columns;

namespace {

const QString ListToolTip = QStringLiteral("Click headings to sort on column");

}  // namespace

EntryList::EntryList(const LogEntryList& entries, const DialogUnits& units, QWidget* parent)
    : QTableView(parent), model_(entries, this) {
    const std::array<int, 3> indents = {units.X(3), units.X(3), units.X(2)};
    header_ = new EntryHeader(indents, this);
    setHorizontalHeader(header_);
    setModel(&model_);
    setItemDelegate(new EntryDelegate(indents, units.CharHeight() + 2, this));

    // Rows of one fixed height and no row headings: the list keeps nothing per row.
    QHeaderView* rows = verticalHeader();
    rows->hide();
    rows->setMinimumSectionSize(1);
    rows->setDefaultSectionSize(units.CharHeight() + 2);
    rows->setSectionResizeMode(QHeaderView::Fixed);
    setShowGrid(false);
    setCornerButtonEnabled(false);
    setTabKeyNavigation(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTextElideMode(Qt::ElideNone);
    setWordWrap(false);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerItem);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    header_->setSectionsMovable(false);
    header_->setSectionsClickable(true);
    header_->setHighlightSections(false);
    header_->setSortIndicatorShown(false);
    header_->setMinimumSectionSize(BorderWidth + 1);
    // The stretched last column never shrinks below the size it had before it was
    // stretched: at its smallest it may start beyond a narrow list's right edge.
    header_->resizeSection(EventColumn, header_->minimumSectionSize());
    header_->setStretchLastSection(true);
    header_->setSectionResizeMode(TimeColumn, QHeaderView::Interactive);
    header_->setSectionResizeMode(DurationColumn, QHeaderView::Interactive);
    header_->setSectionResizeMode(EventColumn, QHeaderView::Fixed);
    header_->resizeSection(TimeColumn, units.X(39) + BorderWidth);
    header_->resizeSection(DurationColumn, units.X(35) + BorderWidth);
    // Double-clicking a boundary does nothing beyond its first press.
    disconnect(header_, &QHeaderView::sectionHandleDoubleClicked, this, nullptr);
    // A press on a heading selects no column.
    disconnect(header_, &QHeaderView::sectionPressed, this, nullptr);
    disconnect(header_, &QHeaderView::sectionEntered, this, nullptr);

    connect(horizontalScrollBar(), &QScrollBar::rangeChanged, this,
            [this](int, int) { KeepColumnScrollRange(); });
    KeepColumnScrollRange();

    viewport()->installEventFilter(this);
    header_->viewport()->installEventFilter(this);
    header_->AfterPress = [this]() { TakePlaceOfPress(); };
    setToolTip(ListToolTip);
}

void EntryList::SelectRow(RowNumber row) {
    const std::int64_t value = row.Value();
    if (value < 1 || value > model_.rowCount()) {
        selectionModel()->clear();
        return;
    }
    const QModelIndex index = model_.index(static_cast<int>(value - 1), 0);
    selectionModel()->setCurrentIndex(
        index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(index);
    setFocus(Qt::OtherFocusReason);
}

void EntryList::KeepSelectedRow(RowNumber row) {
    const std::int64_t value = row.Value();
    if (value < 1 || value > model_.rowCount()) {
        return;
    }
    selectionModel()->setCurrentIndex(
        model_.index(static_cast<int>(value - 1), 0),
        QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

RowNumber EntryList::SelectedRow() const {
    const QModelIndexList rows = selectionModel()->selectedRows();
    if (rows.isEmpty()) {
        return RowNumber();
    }
    return RowNumber(rows.first().row() + 1);
}

void EntryList::TakePlaceOfPress() {
    if (pressPending_) {
        pressPending_ = false;
        lastPlace_ = PlaceAt(lastPressOnHeading_, lastPress_);
    }
}

void EntryList::mousePressEvent(QMouseEvent* event) {
    // A press in the empty area below the last entry does nothing: the view would clear
    // the selection, and dragging on from there would select what the pointer reaches.
    pressInEmptyArea_ = !indexAt(event->position().toPoint()).isValid();
    if (!pressInEmptyArea_) {
        QTableView::mousePressEvent(event);
    }
    TakePlaceOfPress();
}

void EntryList::mouseMoveEvent(QMouseEvent* event) {
    if (pressInEmptyArea_ && event->buttons() != Qt::NoButton) {
        return;
    }
    QTableView::mouseMoveEvent(event);
}

void EntryList::mouseReleaseEvent(QMouseEvent* event) {
    if (pressInEmptyArea_) {
        pressInEmptyArea_ = event->buttons() != Qt::NoButton;
        return;
    }
    QTableView::mouseReleaseEvent(event);
}

ListPlace EntryList::PlaceAt(bool onHeading, QPoint pos) const {
    ListPlace place;
    const int x = pos.x();
    if (onHeading) {
        place.row = 0;
    } else {
        const QModelIndex index = indexAt(pos);
        place.row = index.isValid() ? index.row() + 1 : -1;
    }
    for (const int column : {TimeColumn, DurationColumn}) {
        if (header_->isSectionHidden(column)) {
            continue;
        }
        const int edge = header_->sectionViewportPosition(column) + header_->sectionSize(column);
        if (x >= edge - BorderReach && x <= edge + BorderReach) {
            place.zone = ListPlace::Zone::Border;
            place.column = column + 1;
            return place;
        }
    }
    const int column = header_->logicalIndexAt(x);
    return CellPlace(column, place.row);
}

int EntryList::HiddenColumns() const {
    return hidden_;
}

bool EntryList::eventFilter(QObject* watched, QEvent* event) {
    const bool heading = watched == header_->viewport();
    if (watched != viewport() && !heading) {
        return QTableView::eventFilter(watched, event);
    }
    if (event->type() == QEvent::MouseButtonPress) {
        const auto* mouse = static_cast<const QMouseEvent*>(event);
        constexpr Qt::KeyboardModifiers held =
            Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier;
        if (mouse->button() == Qt::LeftButton && (mouse->modifiers() & held) == 0) {
            lastPressOnHeading_ = heading;
            lastPress_ = mouse->position().toPoint();
            // Where the press landed is taken once the list has handled it (focus,
            // selection, the start of a resize), before anything else moves it.
            pressPending_ = true;
            lastPlace_ = PlaceAt(heading, lastPress_);
            emit PlainLeftPress();
        }
    } else if (heading && event->type() == QEvent::ToolTip) {
        return ShowToolTip(event, header_->viewport());
    }
    return QTableView::eventFilter(watched, event);
}

bool EntryList::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        return ShowToolTip(event, viewport());
    }
    return QTableView::viewportEvent(event);
}

bool EntryList::ShowToolTip(QEvent* event, QWidget* over) {
    const auto* help = static_cast<const QHelpEvent*>(event);
    if (toolTip().isEmpty()) {
        QToolTip::hideText();
        event->ignore();
    } else {
        QToolTip::showText(help->globalPos(), toolTip(), over);
    }
    return true;
}

void EntryList::scrollContentsBy(int dx, int dy) {
    // Sideways the list moves by whole columns: the hidden columns follow the scroll
    // bar, and the view itself is never shifted by pixels.
    if (dx != 0) {
        ShowColumnsFrom(horizontalScrollBar()->value());
    }
    QTableView::scrollContentsBy(0, dy);
    KeepWholeRowOnTop();
}

void EntryList::updateGeometries() {
    QTableView::updateGeometries();
    KeepColumnScrollRange();
    KeepWholeRowOnTop();
}

void EntryList::KeepWholeRowOnTop() {
    // At the end of the list the view would align the last row with the bottom edge,
    // leaving a sliver of a row under the headings; the list shows the row of the scroll
    // position whole at the top instead, and any space left over below the last row.
    QHeaderView* rows = verticalHeader();
    if (rows->count() == 0) {
        return;
    }
    const int first = std::clamp(verticalScrollBar()->value(), 0, rows->count() - 1);
    const int offset = rows->sectionPosition(first);
    if (rows->offset() != offset) {
        rows->setOffset(offset);
        viewport()->update();
    }
}

void EntryList::scrollTo(const QModelIndex& index, ScrollHint hint) {
    // Bringing a row into view never scrolls sideways.
    const int position = horizontalScrollBar()->value();
    QTableView::scrollTo(index, hint);
    if (horizontalScrollBar()->value() != position) {
        horizontalScrollBar()->setValue(position);
    }
}

QModelIndex EntryList::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
    // A list of rows: Home and End go to the first and the last entry, as Ctrl+Home and
    // Ctrl+End do, rather than to the first and the last column of the row.
    if (action == MoveHome || action == MoveEnd) {
        modifiers |= Qt::ControlModifier;
    }
    return QTableView::moveCursor(action, modifiers);
}

void EntryList::KeepColumnScrollRange() {
    QScrollBar* bar = horizontalScrollBar();
    if (bar->minimum() != 0 || bar->maximum() != ColumnCount - 1) {
        const QSignalBlocker block(bar);
        bar->setRange(0, ColumnCount - 1);
    }
    bar->setPageStep(1);
    bar->setSingleStep(1);
    if (bar->value() != hidden_) {
        const QSignalBlocker block(bar);
        bar->setValue(hidden_);
    }
}

void EntryList::ShowColumnsFrom(int first) {
    first = std::clamp(first, 0, ColumnCount - 1);
    if (first == hidden_) {
        return;
    }
    hidden_ = first;
    for (const int column : {TimeColumn, DurationColumn}) {
        header_->setSectionHidden(column, column < first);
    }
    viewport()->update();
}

}  // namespace quorvane::ui
