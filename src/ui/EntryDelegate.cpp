// SPDX-License-Identifier: MIT

#include "ui/EntryDelegate.h"

#include <QPainter>

#include "ui/EntryColumns.h"

namespace quorvane::ui {

using namespace entry_columns;

// Paints one cell of the entry list from the option's rectangle, palette and state, with the
// geometry taken from entry_columns. The background and text come first, clipped to the cell
// without its border line, then the line itself. The painter is shared between cells, so each
// change to it is undone by a restore.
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

    // Drawn after the restore, since the clip leaves out this very pixel column. In a cell from 0
    // with width 100 the line is at x = 99 and the highlight ends at 98.
    if (HasBorder(column)) {
        painter->save();
        painter->setPen(palette.color(QPalette::Dark));
        const int x = option.rect.right();
        painter->drawLine(x, option.rect.top(), x, option.rect.bottom());
        painter->restore();
    }
}

QSize EntryDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    return {option.rect.width(), rowHeight_};
}

}  // namespace quorvane::ui
