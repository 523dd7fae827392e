// SPDX-License-Identifier: MIT

#include "ui/EntryHeader.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionHeader>

#include "ui/EntryColumns.h"

namespace quorvane::ui {

using namespace entry_columns;

// Draws the headings and keeps track of the one held down. A press sets pressed_ and a release
// puts it back to -1; both repaint the strip, and paintSection then chooses the sunken or raised
// look. The style draws only the empty section, and the text is drawn here so that it lines up
// with the cells below.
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
    // One pixel is left free on each side, so that long text does not paint over the section's
    // edge.
    painter->setClipRect(ClipRect(rect, logicalIndex) & rect.adjusted(1, 1, -1, -1));
    painter->setPen(palette().color(QPalette::ButtonText));
    QRect textRect = TextRect(rect, logicalIndex, indents_[static_cast<std::size_t>(logicalIndex)]);
    if (logicalIndex == pressed_) {
        // The text moves with the sunken heading.
        textRect.translate(1, 1);
    }
    painter->drawText(textRect, static_cast<int>(AlignmentOf(logicalIndex) | Qt::TextSingleLine),
                      text);
    painter->restore();
}

void EntryHeader::mousePressEvent(QMouseEvent* event) {
    QHeaderView::mousePressEvent(event);
    // Called only after the base class has handled the press, so that the callback finds its
    // effects in place.
    if (AfterPress) {
        AfterPress();
    }
    // A press that starts a resize shows no heading pushed in.
    if (event->button() == Qt::LeftButton && cursor().shape() != Qt::SplitHCursor) {
        // Right of the last heading this gives -1, which is also the value for no heading pressed.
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

}  // namespace quorvane::ui
