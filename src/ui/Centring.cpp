// SPDX-License-Identifier: MIT

#include "ui/Centring.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace quorvane::ui {

// Places a window so that its whole frame is in the middle of the screen, and watches that
// window's events to do so again. Centre notes the frame margins it worked with; while those were
// all zero, eventFilter compares them with the present ones on a move or resize and calls Centre
// once they differ.
ScreenCentring::ScreenCentring(QWidget* window) : QObject(window), window_(window) {
    window_->installEventFilter(this);
}

QMargins ScreenCentring::FrameMargins() const {
    const QRect frame = window_->frameGeometry();
    const QRect inner = window_->geometry();
    return {inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
            frame.bottom() - inner.bottom()};
}

void ScreenCentring::Centre() {
    const QScreen* screen = window_->screen();
    if (screen == nullptr) {
        screen = QGuiApplication::primaryScreen();
    }
    if (screen == nullptr) {
        return;
    }
    const QRect area = screen->geometry();
    const QSize outer = window_->frameGeometry().size();
    // A frame wider than the screen would give a negative gap; 0 keeps its left edge visible. 1024
    // on 1920 pixels leaves 448.
    const QPoint place(area.left() + std::max(0, (area.width() - outer.width()) / 2),
                       area.top() + std::max(0, (area.height() - outer.height()) / 2));
    // Stored before the move, whose own Move event may reach eventFilter at once and must find
    // equal margins there, or Centre would run again.
    centredWith_ = FrameMargins();
    // A window not yet shown, or shown but not yet decorated, has no frame so far.
    waitingForFrame_ = centredWith_.isNull();
    if (place != window_->pos()) {
        window_->move(place);
    }
}

bool ScreenCentring::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window_ && waitingForFrame_ &&
        (event->type() == QEvent::Move || event->type() == QEvent::Resize) &&
        FrameMargins() != centredWith_) {
        Centre();
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace quorvane::ui
