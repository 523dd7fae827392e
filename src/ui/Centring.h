// SPDX-License-Identifier: MIT

#pragma once

#include <QMargins>
#include <QObject>

class QWidget;

namespace quorvane::ui {

// Centres a top-level window on its screen by its whole frame, caption and borders
// included. A window manager decorates a window only after it was shown, so the frame
// is not known when the window is placed; until the window has been centred with its
// frame, each change of the frame centres it again. A window without decorations keeps
// its place, and one the user has moved since is left where it is.
class ScreenCentring : public QObject {
  public:
    explicit ScreenCentring(QWidget* window);

    // Centres the window now, and again once its frame is known.
    void Centre();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QMargins FrameMargins() const;

    QWidget* window_;
    QMargins centredWith_;
    bool waitingForFrame_ = false;
};

}  // namespace quorvane::ui
