/*
 * Shows log entries in a three-column table that reads the record list directly and scrolls
 * sideways by whole columns. The model formats cells on demand, the header and delegate paint
 * them, and the list ties them to selection, scrolling and presses. The event filter notes a plain
 * left press before the widgets handle it, and TakePlaceOfPress measures its place again
 * afterwards. The horizontal scroll bar's value is the number of hidden leading columns, kept in
 * hidden_; KeepColumnScrollRange restores bar and range after Qt has set its own.
 */
#include "ui/EntryList.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionHeader>
#include <QToolTip>

#include "ui/DialogUnits.h"
#include "ui/TextCodes.h"
#include "views/ValueFormats.h"

namespace quorvane::ui {

namespace {

constexpr int TimeColumn = 0;
constexpr int DurationColumn = 1;
constexpr int EventColumn = 2;
constexpr int ColumnCount = 3;

// "Time" and "Event" are aligned left, "Duration" right, data and heading alike.
Qt::Alignment AlignmentOf(int column) {
    return (column == DurationColumn ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
}

bool HasBorder(int column) {
    return column == TimeColumn || column == DurationColumn;
}

// The rectangle a cell's text is drawn in: the cell without its border line, narrowed by
// the indent on the side it is aligned to.
QRect TextRect(const QRect& cell, int column, int indent) {
    QRect area = cell;
    if (HasBorder(column)) {
        area.setRight(area.right() - EntryList::BorderWidth);
    }
    if (column == DurationColumn) {
        // A "Duration" cell from 0 to 99 with a border of 1 and an indent of 5 has its text end at
        // 93.
        area.setRight(area.right() - indent);
    } else {
        area.setLeft(area.left() + indent);
    }
    return area;
}

// The indent is left out here: the background fills it, and long text may run through it up to the
// border line.
QRect ClipRect(const QRect& cell, int column) {
    QRect area = cell;
    if (HasBorder(column)) {
        area.setRight(area.right() - EntryList::BorderWidth);
    }
    return area;
}

const QString ListToolTip = QStringLiteral("Click headings to sort on column");

}  // namespace

// ---- EntryModel

EntryModel::EntryModel(const RecordList<LogEntry>& entries, QObject* parent)
    : QAbstractTableModel(parent), entries_(entries) {}

int EntryModel::rowCount(const QModelIndex& parent) const {
    // Qt also asks for the children of a cell; a table has none, so a valid parent gives 0.
    return parent.isValid() ? 0 : static_cast<int>(entries_.Count());
}

int EntryModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant EntryModel::data(const QModelIndex& index, int role) const {
    // An index kept from before the list shrank gives an empty value instead of a read past the
    // end.
    if (!index.isValid() || index.row() >= rowCount()) {
        return {};
    }
    if (role == Qt::TextAlignmentRole) {
        return QVariant::fromValue(AlignmentOf(index.column()));
    }
    if (role != Qt::DisplayRole) {
        return {};
    }
    // Formatted straight from the stored entry; the padded record is never made.
    const EntryView entry = entries_.At(RowNumber(index.row() + 1));
    switch (index.column()) {
        case TimeColumn: {
            char text[TimeOfDayWidth];
            WriteTimeOfDay(entry.Time, Zero::AsSpaces, text);
            // The length is passed along, so the buffer needs no terminating zero.
            return QString::fromLatin1(text, TimeOfDayWidth);
        }
        case DurationColumn: {
            char text[DurationWidth];
            WriteDuration(entry.Duration, 3, Zero::AsSpaces, text);
            return QString::fromLatin1(text, DurationWidth);
        }
        default:
            return DisplayText(entry.Event.Trimmed());
    }
}

QVariant EntryModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= ColumnCount) {
        return {};
    }
    if (role == Qt::TextAlignmentRole) {
        return QVariant::fromValue(AlignmentOf(section));
    }
    if (role != Qt::DisplayRole) {
        return {};
    }
    static const QString headings[ColumnCount] = {
        QStringLiteral("Time"), QStringLiteral("Duration"), QStringLiteral("Event")};
    return headings[section];
}

// The model holds a reference to the entries and gets no notice of changes, so this has to follow
// each change of the list. The reset makes the view fetch everything anew and drops the selection
// and the current row; KeepSelectedRow can put them back.
void EntryModel::Reload() {
    beginResetModel();
    endResetModel();
}

// ---- EntryHeader

EntryHeader::EntryHeader(const std::array<int, 3>& indents, QWidget* parent)
    : QHeaderView(Qt::Horizontal, parent), indents_(indents) {}

void EntryHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
    if (!rect.isValid()) {
        return;
    }
    QStyleOptionHeader option;
    initStyleOption(&option);
    option.rect = rect;
    option.section = logicalIndex;
    option.state |= QStyle::State_Enabled;
    option.state |= logicalIndex == pressed_ ? QStyle::State_Sunken : QStyle::State_Raised;
    option.textAlignment = AlignmentOf(logicalIndex);
    style()->drawControl(QStyle::CE_HeaderSection, &option, painter, this);

    const QString text = model()->headerData(logicalIndex, Qt::Horizontal).toString();
    painter->save();
    // Keeps the text off the section's one-pixel edge as well as the border line: with a border of
    // 1, a section from 0 to 99 clips to 1 to 98.
    painter->setClipRect(ClipRect(rect, logicalIndex) & rect.adjusted(1, 1, -1, -1));
    painter->setPen(palette().color(QPalette::ButtonText));
    QRect textRect = TextRect(rect, logicalIndex, indents_[static_cast<std::size_t>(logicalIndex)]);
    if (logicalIndex == pressed_) {
        textRect.translate(1, 1);
    }
    painter->drawText(textRect, static_cast<int>(AlignmentOf(logicalIndex) | Qt::TextSingleLine),
                      text);
    painter->restore();
}

void EntryHeader::mousePressEvent(QMouseEvent* event) {
    QHeaderView::mousePressEvent(event);
    if (AfterPress) {
        // The base class has handled the press by now, including the start of a resize, so the
        // callback can measure the sections as they stand.
        AfterPress();
    }
    // A press that starts a resize shows no heading pushed in.
    if (event->button() == Qt::LeftButton && cursor().shape() != Qt::SplitHCursor) {
        pressed_ = logicalIndexAt(event->position().toPoint());
        viewport()->update();
    }
}

void EntryHeader::mouseReleaseEvent(QMouseEvent* event) {
    QHeaderView::mouseReleaseEvent(event);
    if (pressed_ != -1) {
        pressed_ = -1;
        viewport()->update();
    }
}

// ---- EntryDelegate

EntryDelegate::EntryDelegate(const std::array<int, 3>& indents, int rowHeight, QObject* parent)
    : QStyledItemDelegate(parent), indents_(indents), rowHeight_(rowHeight) {}

void EntryDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const {
    const int column = index.column();
    const bool selected = (option.state & QStyle::State_Selected) != 0;
    const QPalette& palette = option.palette;
    const QRect clip = ClipRect(option.rect, column);

    painter->save();
    painter->fillRect(clip, palette.color(selected ? QPalette::Highlight : QPalette::Base));
    painter->setClipRect(clip);
    painter->setFont(option.font);
    painter->setPen(palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    painter->drawText(TextRect(option.rect, column, indents_[static_cast<std::size_t>(column)]),
                      static_cast<int>(AlignmentOf(column) | Qt::TextSingleLine),
                      index.data().toString());
    painter->restore();

    if (HasBorder(column)) {
        painter->save();
        painter->setPen(palette.color(QPalette::Dark));
        const int x = option.rect.right();
        // Drawn after restore() has lifted the clip, which would cut this line off.
        painter->drawLine(x, option.rect.top(), x, option.rect.bottom());
        painter->restore();
    }
}

QSize EntryDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    // The height passed in by EntryList equals the fixed section size of its vertical header;
    // change both together.
    return {option.rect.width(), rowHeight_};
}

// ---- EntryList

EntryList::EntryList(const RecordList<LogEntry>& entries, const DialogUnits& units, QWidget* parent)
    : QTableView(parent), model_(entries, this) {
    // The indents grow with the window font: at an average character width of 8, 3 units are 6
    // pixels.
    const std::array<int, 3> indents = {units.X(3), units.X(3), units.X(2)};
    header_ = new EntryHeader(indents, this);
    setHorizontalHeader(header_);
    // The header has no sections until a model is set, so this comes before all the sizing below.
    setModel(&model_);
    // A view does not own its delegate; the parent argument is what gets it deleted with the list.
    setItemDelegate(new EntryDelegate(indents, units.CharHeight() + 2, this));

    // Rows of one fixed height and no row headings: the list keeps nothing per row.
    QHeaderView* rows = verticalHeader();
    rows->hide();
    rows->setMinimumSectionSize(1);
    rows->setDefaultSectionSize(units.CharHeight() + 2);
    rows->setSectionResizeMode(QHeaderView::Fixed);
    setShowGrid(false);
    setCornerButtonEnabled(false);
    // Tab then leaves the list for the next control instead of walking through the cells.
    setTabKeyNavigation(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTextElideMode(Qt::ElideNone);
    setWordWrap(false);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerItem);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The range of this bar is set by hand, so Qt is not left to judge whether the bar is needed.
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
    // The border is added on top, so text and indent keep the full 39 units.
    header_->resizeSection(TimeColumn, units.X(39) + BorderWidth);
    header_->resizeSection(DurationColumn, units.X(35) + BorderWidth);
    // Double-clicking a boundary does nothing beyond its first press.
    disconnect(header_, &QHeaderView::sectionHandleDoubleClicked, this, nullptr);
    // A press on a heading selects no column.
    disconnect(header_, &QHeaderView::sectionPressed, this, nullptr);
    // This one would react to a press dragged on to another heading. setHorizontalHeader made
    // these connections, so the disconnects have to come after it.
    disconnect(header_, &QHeaderView::sectionEntered, this, nullptr);

    // Qt recomputes the bar's range when the layout changes; each such change is overwritten at
    // once.
    connect(horizontalScrollBar(), &QScrollBar::rangeChanged, this,
            [this](int, int) { KeepColumnScrollRange(); });
    KeepColumnScrollRange();

    viewport()->installEventFilter(this);
    // Filters on both viewports see a press before the list or the header acts on it, which lets
    // one place record both kinds.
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
    // The base class goes first: if it scrolls the list, the same point lies on another row
    // afterwards.
    QTableView::mousePressEvent(event);
    TakePlaceOfPress();
}

// The row is 0 for the heading, 1 and up for entries and -1 below the last entry; columns count
// from 1, with 0 for none. Borders are tested before anything else, so a point near one is
// reported as Border even below the last entry, with row -1.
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
        // Qt defines no viewport position for a hidden section, so its edge cannot be tested.
        if (header_->isSectionHidden(column)) {
            continue;
        }
        const int edge = header_->sectionViewportPosition(column) + header_->sectionSize(column);
        // The border can be hit from both sides: an edge at 80 with a reach of 3 takes x from 77
        // to 83.
        if (x >= edge - BorderReach && x <= edge + BorderReach) {
            place.zone = ListPlace::Zone::Border;
            place.column = column + 1;
            return place;
        }
    }
    const int column = header_->logicalIndexAt(x);
    // Right of all columns, or below the last entry. A heading press has row 0 and fails only on
    // the column.
    if (column < 0 || place.row == -1) {
        place.zone = ListPlace::Zone::Outside;
        place.column = 0;
        return place;
    }
    place.zone = ListPlace::Zone::Inside;
    place.column = column + 1;
    return place;
}

int EntryList::HiddenColumns() const {
    // Columns are hidden from the left, so this is also the index of the first visible one.
    return hidden_;
}

bool EntryList::eventFilter(QObject* watched, QEvent* event) {
    const bool heading = watched == header_->viewport();
    if (watched != viewport() && !heading) {
        // The base class filters objects of its own, and their events must still reach it.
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
            // A first reading for the receivers of PlainLeftPress, which is emitted before the
            // list has handled the press; TakePlaceOfPress replaces it. The press itself is not
            // consumed and goes on to the widget.
            lastPlace_ = PlaceAt(heading, lastPress_);
            emit PlainLeftPress();
        }
    } else if (heading && event->type() == QEvent::ToolTip) {
        // The header is a separate widget, so the list's tip has to be shown for it from here.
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

void EntryList::scrollContentsBy(int dx, int dy) {
    // Sideways the list moves by whole columns: the hidden columns follow the scroll
    // bar, and the view itself is never shifted by pixels.
    if (dx != 0) {
        ShowColumnsFrom(horizontalScrollBar()->value());
    }
    QTableView::scrollContentsBy(0, dy);
}

void EntryList::updateGeometries() {
    QTableView::updateGeometries();
    // The base class has just set the bar for its own way of scrolling, so this must follow it.
    KeepColumnScrollRange();
}

void EntryList::scrollTo(const QModelIndex& index, ScrollHint hint) {
    // Bringing a row into view never scrolls sideways.
    const int position = horizontalScrollBar()->value();
    QTableView::scrollTo(index, hint);
    if (horizontalScrollBar()->value() != position) {
        // Setting the value back runs through scrollContentsBy, so the hidden columns return to
        // what they were as well.
        horizontalScrollBar()->setValue(position);
    }
}

// Three columns give the positions 0 to 2. At 2 both "Time" and "Duration" are hidden, and "Event"
// is always left to see.
void EntryList::KeepColumnScrollRange() {
    QScrollBar* bar = horizontalScrollBar();
    if (bar->minimum() != 0 || bar->maximum() != ColumnCount - 1) {
        // Without the block, setRange would emit rangeChanged and call this method again.
        const QSignalBlocker block(bar);
        bar->setRange(0, ColumnCount - 1);
    }
    bar->setPageStep(1);
    bar->setSingleStep(1);
    if (bar->value() != hidden_) {
        // A new range can clamp the value. hidden_ decides, and it is written back silently so
        // that no scroll results.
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
