// SPDX-License-Identifier: MIT

#pragma once

#include <functional>

#include <QDialog>
#include <QPointer>

class QEventLoop;

namespace quorvane::ui {

// Calls a report handler of a window, if the procedure set one.
template <typename Handler, typename... Args>
void CallIfSet(const Handler& handler, Args... args) {
    if (handler) {
        handler(args...);
    }
}

// A dialog that a window procedure owns for the length of one call. The dialog only
// shows and reports; the procedure decides what a report does and ends its loop itself.
// Esc and a close from outside (Alt+F4, the window manager) are both close requests,
// reported like the other reports; the dialog closes only when the procedure closes it.
class ProcedureDialog : public QDialog {
  public:
    std::function<void()> onCloseRequest;  // Esc, or a close from outside

    // Shows the dialog modally at its place; the other windows take no input meanwhile.
    virtual void Open() = 0;
    // Removes the dialog without a close request; the window that had the input before
    // takes it again.
    virtual void CloseWindow();

    // The procedure's loop: opens the dialog, runs `afterOpen`, handles events one at a
    // time until EndLoop, then closes the dialog. EndLoop from a report given while the
    // dialog opened ends it before it waits.
    void RunModal(const std::function<void()>& afterOpen = {});
    void EndLoop();

  protected:
    ProcedureDialog(QWidget* parent, Qt::WindowFlags flags);

    // The window that takes the input again once the dialog has closed.
    void GiveInputBackTo(QWidget* window) { inputAfterClose_ = window; }
    // The procedure is closing the dialog: the controls no longer store what they show.
    bool IsClosing() const { return closing_; }

    void reject() override;  // Esc
    void closeEvent(QCloseEvent* event) override;

  private:
    QPointer<QWidget> inputAfterClose_;
    QEventLoop* loop_ = nullptr;
    bool ended_ = false;
    bool closing_ = false;
};

}  // namespace quorvane::ui
