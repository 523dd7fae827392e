// SPDX-License-Identifier: MIT

#pragma once

#include <QStyledItemDelegate>

#include <array>

namespace quorvane::ui {

// Draws a cell: its column's alignment and indent, cut at the cell's edges, and the
// right border line of "Time" and "Duration".
class EntryDelegate : public QStyledItemDelegate {
  public:
    EntryDelegate(const std::array<int, 3>& indents, int rowHeight, QObject* parent);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

  private:
    std::array<int, 3> indents_;
    int rowHeight_;
};

}  // namespace quorvane::ui
