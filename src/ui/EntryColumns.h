// SPDX-License-Identifier: MIT

#pragma once

#include <QRect>
#include <Qt>

namespace quorvane::ui::entry_columns {

// The entry list's columns as the views count them (from 0), and how a cell and a
// heading are laid out in them.
inline constexpr int TimeColumn = 0;
inline constexpr int DurationColumn = 1;
inline constexpr int EventColumn = 2;
inline constexpr int ColumnCount = 3;

// The line on the right of "Time" and "Duration": one window-border width.
inline constexpr int BorderWidth = 1;

// "Time" and "Event" are aligned left, "Duration" right, data and heading alike.
inline Qt::Alignment AlignmentOf(int column) {
    return (column == DurationColumn ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
}

inline bool HasBorder(int column) {
    return column == TimeColumn || column == DurationColumn;
}

// The rectangle a cell's text is drawn in: the cell without its border line, narrowed by
// the indent on the side it is aligned to.
inline QRect TextRect(const QRect& cell, int column, int indent) {
    QRect area = cell;
    if (HasBorder(column)) {
        area.setRight(area.right() - BorderWidth);
    }
    if (column == DurationColumn) {
        area.setRight(area.right() - indent);
    } else {
        area.setLeft(area.left() + indent);
    }
    return area;
}

inline QRect ClipRect(const QRect& cell, int column) {
    QRect area = cell;
    if (HasBorder(column)) {
        area.setRight(area.right() - BorderWidth);
    }
    return area;
}

}  // namespace quorvane::ui::entry_columns
