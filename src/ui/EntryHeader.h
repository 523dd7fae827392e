// SPDX-License-Identifier: MIT

#pragma once

#include <QHeaderView>

#include <array>
#include <functional>

namespace quorvane::ui {

// The heading strip: each heading drawn with its column's alignment and indent.
class EntryHeader : public QHeaderView {
  public:
    EntryHeader(const std::array<int, 3>& indents, QWidget* parent);

    // Called after the header has handled a left press.
    std::function<void()> AfterPress;

  protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    std::array<int, 3> indents_;
    int pressed_ = -1;  // the heading shown pushed in
};

}  // namespace quorvane::ui
