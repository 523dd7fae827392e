// SPDX-License-Identifier: MIT

#include "ui/EntryList.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>

#include <algorithm>
#include <cstdint>

#include "ui/DialogUnits.h"
#include "ui/EntryDelegate.h"

namespace quorvane::ui {

using namespace entry_columns;

namespace {

const QString ListToolTip = QStringLiteral("Click headings to sort on column");

}  // namespace

EntryList::EntryList(const LogEntryList& entries, const DialogUnits& units, QWidget* parent)
    : QAbstractItemView(parent), model_(entries, this), rowHeight_(units.CharHeight() + 2) {
    const std::array<int, 3> indents = {units.X(3), units.X(3), units.X(2)};
    header_ = new EntryHeader(indents, this);
    setModel(&model_);
    header_->setModel(&model_);
    header_->setSelectionModel(selectionModel());
    setItemDelegate(new EntryDelegate(indents, rowHeight_, this));

    setTabKeyNavigation(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTextElideMode(Qt::ElideNone);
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
    // A column resized or the strip's size changed: the cells follow the headings.
    connect(header_, &QHeaderView::sectionResized, this, [this](int, int, int) {
        updateGeometries();
        viewport()->update();
    });
    connect(header_, &QHeaderView::geometriesChanged, this, &EntryList::updateGeometries);
    // The scroll ranges follow the number of rows at once.
    connect(&model_, &QAbstractItemModel::modelReset, this, &EntryList::KeepScrollRanges);

    connect(horizontalScrollBar(), &QScrollBar::rangeChanged, this,
            [this](int, int) { KeepScrollRanges(); });
    KeepScrollRanges();

    viewport()->installEventFilter(this);
    header_->viewport()->installEventFilter(this);
    header_->AfterPress = [this]() { TakePlaceOfPress(); };
    setToolTip(ListToolTip);
}

// Rows count from 1 here and from 0 in Qt, so row 5 becomes index 4. A number outside the list
// clears the selection and the current row, whereas KeepSelectedRow leaves them alone in that case
// and takes no focus.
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

// Selection mode is single, so the first row is the only one. With nothing selected the result is
// a default RowNumber.
RowNumber EntryList::SelectedRow() const {
    const QModelIndexList rows = selectionModel()->selectedRows();
    if (rows.isEmpty()) {
        return RowNumber();
    }
    return RowNumber(rows.first().row() + 1);
}

// Called after every press on list or heading, but measures only if the filter noted a plain left
// press. Clearing the flag keeps a later right click or Ctrl press from changing lastPlace_.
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
        QAbstractItemView::mousePressEvent(event);
    }
    TakePlaceOfPress();
}

void EntryList::mouseMoveEvent(QMouseEvent* event) {
    if (pressInEmptyArea_ && event->buttons() != Qt::NoButton) {
        return;
    }
    QAbstractItemView::mouseMoveEvent(event);
}

void EntryList::mouseReleaseEvent(QMouseEvent* event) {
    if (pressInEmptyArea_) {
        pressInEmptyArea_ = event->buttons() != Qt::NoButton;
        return;
    }
    QAbstractItemView::mouseReleaseEvent(event);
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
    // Columns are hidden from the left, so this is also the index of the first visible one.
    return hidden_;
}

bool EntryList::eventFilter(QObject* watched, QEvent* event) {
    const bool heading = watched == header_->viewport();
    if (watched != viewport() && !heading) {
        return QAbstractItemView::eventFilter(watched, event);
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
    return QAbstractItemView::eventFilter(watched, event);
}

bool EntryList::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        return ShowToolTip(event, viewport());
    }
    return QAbstractItemView::viewportEvent(event);
}

// The result is true in both cases, which keeps Qt's own tip handling out. An empty text hides a
// tip that is still open.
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

int EntryList::rowAt(int y) const {
    const std::int64_t position = std::int64_t{verticalOffset()} + y;
    if (position < 0 || position >= std::int64_t{RowCount()} * rowHeight_) {
        return -1;
    }
    return static_cast<int>(position / rowHeight_);
}

int EntryList::rowViewportPosition(int row) const {
    if (row < 0 || row >= RowCount()) {
        return -1;
    }
    return (row - FirstShownRow()) * rowHeight_;
}

int EntryList::rowHeight(int row) const {
    return row >= 0 && row < RowCount() ? rowHeight_ : 0;
}

int EntryList::FirstShownRow() const {
    return verticalScrollBar()->value();
}

int EntryList::RowsInViewport() const {
    return std::max(1, std::min(RowCount(), viewport()->height() / rowHeight_));
}

int EntryList::ColumnAt(int x) const {
    return header_->logicalIndexAt(x);
}

int EntryList::horizontalOffset() const {
    // Sideways the list moves by hiding whole columns, never by pixels.
    return header_->offset();
}

int EntryList::verticalOffset() const {
    return FirstShownRow() * rowHeight_;
}

bool EntryList::isIndexHidden(const QModelIndex& index) const {
    return header_->isSectionHidden(index.column());
}

QRect EntryList::visualRect(const QModelIndex& index) const {
    if (!index.isValid() || index.model() != &model_ || isIndexHidden(index)) {
        return {};
    }
    return {header_->sectionViewportPosition(index.column()), rowViewportPosition(index.row()),
            header_->sectionSize(index.column()), rowHeight(index.row())};
}

QModelIndex EntryList::indexAt(const QPoint& point) const {
    const int row = rowAt(point.y());
    const int column = ColumnAt(point.x());
    if (row < 0 || column < 0) {
        return {};
    }
    return model_.index(row, column);
}

void EntryList::scrollTo(const QModelIndex& index, ScrollHint hint) {
    // Bringing a row into view never scrolls sideways; and the ranges are those of the
    // rows held now, even before the list has laid itself out again.
    if (!index.isValid() || index.model() != &model_) {
        return;
    }
    KeepScrollRanges();
    const int height = viewport()->height();
    const int row = index.row();
    const int top = rowViewportPosition(row);
    if (top < 0 || rowHeight_ > height) {
        hint = hint == EnsureVisible ? PositionAtTop : hint;
    } else if (top + rowHeight_ > height) {
        hint = hint == EnsureVisible ? PositionAtBottom : hint;
    }
    int first = row;
    if (hint == PositionAtBottom || hint == PositionAtCenter) {
        // As many rows above it as fit whole in the height (or half of it).
        const int room = hint == PositionAtCenter ? height / 2 : height;
        first = row - std::clamp(room / rowHeight_ - 1, 0, row);
    }
    if (hint != EnsureVisible) {
        verticalScrollBar()->setSliderPosition(first);
    }
    viewport()->update(visualRect(index));
}

QModelIndex EntryList::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
    const int bottom = RowCount() - 1;
    int right = ColumnCount - 1;
    while (right >= 0 && header_->isSectionHidden(right)) {
        --right;
    }
    if (bottom < 0 || right < 0) {
        return {};
    }
    // The first shown column, where a list with no current cell starts and Home goes.
    int first = 0;
    while (first < right && header_->isSectionHidden(first)) {
        ++first;
    }
    const QModelIndex current = currentIndex();
    if (!current.isValid()) {
        return model_.index(0, first);
    }
    const int row = std::min(current.row(), bottom);
    const int column = std::min(current.column(), right);
    // Up and down, a cell in a column scrolled off sideways moves as one in the first
    // shown column: the view selects the row found at the middle of the cell moved to,
    // and a hidden cell has no place (the row at the top would be selected).
    const int shown = std::max(column, first);
    const int top = rowViewportPosition(row);
    switch (action) {
        case MoveUp:
            return model_.index(std::max(row - 1, 0), shown);
        case MoveDown:
            return model_.index(std::min(row + 1, bottom), shown);
        // A list of rows: Home and End go to the first and the last entry, as Ctrl+Home
        // and Ctrl+End do, rather than to the first and the last column of the row.
        case MoveHome:
            return model_.index(0, first);
        case MoveEnd:
            return model_.index(bottom, right);
        // A page on from the row.
        case MovePageUp: {
            const int to = rowAt(top + rowHeight_ - 1 - viewport()->height());
            return model_.index(to == -1 ? 0 : to, shown);
        }
        case MovePageDown: {
            const int to = rowAt(top + viewport()->height());
            return model_.index(to == -1 ? bottom : to, shown);
        }
        default:
            break;
    }
    static_cast<void>(modifiers);
    return MoveAcross(model_.index(row, column), action);
}

QModelIndex EntryList::MoveAcross(QModelIndex current, CursorAction action) const {
    // To the next shown column on the left or the right, staying where there is none; the
    // next and the previous go on into the row after or before, round the list.
    const bool onwards = action == MoveRight || action == MoveNext;
    const bool wraps = action == MoveNext || action == MovePrevious;
    const int bottom = RowCount() - 1;
    int row = current.row();
    int column = current.column();
    for (int steps = 0; steps <= (bottom + 1) * ColumnCount; ++steps) {
        column += onwards ? 1 : -1;
        if (column < 0 || column >= ColumnCount) {
            if (!wraps) {
                return current;
            }
            column = onwards ? 0 : ColumnCount - 1;
            row = onwards ? (row == bottom ? 0 : row + 1) : (row == 0 ? bottom : row - 1);
        }
        if (!header_->isSectionHidden(column)) {
            return model_.index(row, column);
        }
    }
    return current;
}

void EntryList::setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) {
    const QModelIndex topLeft =
        indexAt(QPoint(std::min(rect.left(), rect.right()), std::min(rect.top(), rect.bottom())));
    const QModelIndex bottomRight =
        indexAt(QPoint(std::max(rect.left(), rect.right()), std::max(rect.top(), rect.bottom())));
    if (selectionModel() == nullptr || !topLeft.isValid() || !bottomRight.isValid()) {
        return;
    }
    QItemSelection selection;
    const QItemSelectionRange range(topLeft, bottomRight);
    if (!range.isEmpty()) {
        selection.append(range);
    }
    selectionModel()->select(selection, command);
}

QRegion EntryList::visualRegionForSelection(const QItemSelection& selection) const {
    QRegion region;
    const QRect shown = viewport()->rect();
    for (const QItemSelectionRange& range : selection) {
        if (!range.isValid() || range.model() != &model_) {
            continue;
        }
        // The rows of the range, from the left edge of its first shown column to the right
        // edge of its last.
        int left = -1;
        int right = -1;
        for (int column = range.left(); column <= range.right(); ++column) {
            if (header_->isSectionHidden(column)) {
                continue;
            }
            const int x = header_->sectionViewportPosition(column);
            left = left == -1 ? x : std::min(left, x);
            right = std::max(right, x + header_->sectionSize(column));
        }
        if (left == -1) {
            continue;
        }
        const int top = rowViewportPosition(range.top());
        const int bottom = rowViewportPosition(range.bottom()) + rowHeight(range.bottom());
        const QRect area(left, top, right - left, bottom - top);
        if (area.intersects(shown)) {
            region += area & shown;
        }
    }
    return region;
}

void EntryList::initViewItemOption(QStyleOptionViewItem* option) const {
    QAbstractItemView::initViewItemOption(option);
    // A selected row is highlighted across the whole of each of its cells.
    option->showDecorationSelected = true;
}

void EntryList::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    const int rows = RowCount();
    if (rows == 0) {
        return;
    }
    // What the event asks for, cut at the last row's bottom and the last column's right
    // edge.
    QRect dirty = event->rect();
    dirty.setBottom(std::min(dirty.bottom(), rowViewportPosition(rows - 1) + rowHeight_ - 1));
    dirty.setRight(std::min(dirty.right(), header_->length() - header_->offset() - 1));
    if (!dirty.isValid()) {
        return;
    }
    const int top = rowAt(dirty.top());
    int last = rowAt(dirty.bottom());
    last = last == -1 ? rows - 1 : last;
    int left = header_->visualIndexAt(dirty.left());
    int right = header_->visualIndexAt(dirty.right());
    left = left == -1 ? 0 : left;
    right = right == -1 ? ColumnCount - 1 : right;
    if (top == -1 || top > last) {
        return;
    }
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    // An enabled list draws every cell in the normal colours, also in a window that is
    // not active.
    if ((option.state & QStyle::State_Enabled) != 0) {
        option.palette.setCurrentColorGroup(QPalette::Normal);
    }
    const QModelIndex current = currentIndex();
    const bool focused = hasFocus() || viewport()->hasFocus();
    const QItemSelectionModel* selection = selectionModel();
    for (int row = top; row <= last; ++row) {
        const int y = rowViewportPosition(row);
        for (int visual = left; visual <= right; ++visual) {
            const int column = header_->logicalIndex(visual);
            if (header_->isSectionHidden(column)) {
                continue;
            }
            const QModelIndex index = model_.index(row, column);
            QStyleOptionViewItem cell = option;
            cell.rect = QRect(header_->sectionViewportPosition(column), y,
                              header_->sectionSize(column), rowHeight_);
            if (selection != nullptr && selection->isSelected(index)) {
                cell.state |= QStyle::State_Selected;
            }
            if (focused && index == current) {
                cell.state |= QStyle::State_HasFocus;
            }
            style()->drawPrimitive(QStyle::PE_PanelItemViewRow, &cell, &painter, this);
            itemDelegateForIndex(index)->paint(&painter, cell, index);
        }
    }
}

void EntryList::scrollContentsBy(int dx, int dy) {
    // Sideways the list moves by whole columns: the hidden columns follow the scroll
    // bar, and the view itself is never shifted by pixels. Up and down the scroll bar
    // counts rows.
    if (dx != 0) {
        ShowColumnsFrom(horizontalScrollBar()->value());
    }
    if (dy != 0) {
        QAbstractItemView::scrollContentsBy(0, dy * rowHeight_);
    }
}

void EntryList::updateGeometries() {
    // The heading strip above the rows, as wide as they are.
    const int height = std::clamp(std::max(header_->minimumHeight(), header_->sizeHint().height()),
                                  header_->minimumHeight(), header_->maximumHeight());
    setViewportMargins(0, height, 0, 0);
    const QRect rows = viewport()->geometry();
    header_->setGeometry(rows.left(), rows.top() - height, rows.width(), height);
    KeepScrollRanges();
    QAbstractItemView::updateGeometries();
}

void EntryList::KeepScrollRanges() {
    // Up and down: whole rows, the last page ending with the last row.
    QScrollBar* down = verticalScrollBar();
    const int page = RowsInViewport();
    down->setRange(0, std::max(0, RowCount() - page));
    down->setPageStep(page);
    down->setSingleStep(1);
    // Sideways: one step per column.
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
    // Set before any section is hidden: hiding one can bring a new layout, and
    // KeepColumnScrollRange would then write the old number back to the bar.
    hidden_ = first;
    for (const int column : {TimeColumn, DurationColumn}) {
        header_->setSectionHidden(column, column < first);
    }
    // The base class is told of no sideways movement, so the repaint has to be requested here.
    viewport()->update();
}

}  // namespace quorvane::ui
