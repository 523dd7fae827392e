// SPDX-License-Identifier: MIT

#include "ui/ProcedureDialog.h"

#include <QCloseEvent>
#include <QEventLoop>

namespace quorvane::ui {

// Runs a dialog in a nested event loop: RunModal opens it and waits, handlers report to the
// procedure, and EndLoop releases the wait so that RunModal closes the window.
ProcedureDialog::ProcedureDialog(QWidget* parent, Qt::WindowFlags flags) : QDialog(parent, flags) {}

void ProcedureDialog::RunModal(const std::function<void()>& afterOpen) {
    QEventLoop loop;
    ended_ = false;
    Open();
    CallIfSet(afterOpen);
    if (!ended_) {
        loop_ = &loop;
        loop.exec();
        // The loop lives on this stack frame, so a later EndLoop must not find its address.
        loop_ = nullptr;
    }
    CloseWindow();
}

void ProcedureDialog::EndLoop() {
    ended_ = true;
    if (loop_ != nullptr) {
        loop_->quit();
    }
}

void ProcedureDialog::CloseWindow() {
    // Set before hiding, so that a close event from here on is accepted, not reported.
    closing_ = true;
    hide();
    if (inputAfterClose_ != nullptr && inputAfterClose_->isVisible()) {
        inputAfterClose_->activateWindow();
    }
}

void ProcedureDialog::reject() {
    CallIfSet(onCloseRequest);
}

void ProcedureDialog::closeEvent(QCloseEvent* event) {
    if (closing_) {
        event->accept();
        return;
    }
    // The procedure decides, and closes the dialog itself.
    event->ignore();
    CallIfSet(onCloseRequest);
}

}  // namespace quorvane::ui
