// SPDX-License-Identifier: MIT

#include "ui/MessageBoxes.h"

#include <QMessageBox>
#include <QPushButton>

#include <cstdio>
#include <cstdlib>

#include "ui/TextCodes.h"

namespace quorvane::ui {

void ShowNoticeBox(QWidget* owner, std::string_view caption, std::string_view text) {
    QMessageBox box(QMessageBox::Information, DisplayText(caption), NoticeText(text),
                    QMessageBox::Ok, owner);
    box.setTextFormat(Qt::PlainText);
    box.setObjectName(QStringLiteral("NoticeBox"));
    box.exec();
}

StopAnswer ShowStopBox(QWidget* owner, std::string_view message) {
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Stop"), NoticeText(message),
                    QMessageBox::NoButton, owner);
    box.setTextFormat(Qt::PlainText);
    box.setObjectName(QStringLiteral("StopBox"));
    // Action roles: neither button is an escape button, so Esc and the close box do
    // nothing and only a button ends the box.
    QPushButton* abort = box.addButton(QStringLiteral("&Abort"), QMessageBox::ActionRole);
    box.addButton(QStringLiteral("&Ignore"), QMessageBox::ActionRole);
    box.setDefaultButton(abort);
    box.exec();
    return box.clickedButton() == abort ? StopAnswer::Abort : StopAnswer::Ignore;
}

void EndProgramNow() {
    std::fflush(nullptr);
    std::_Exit(AbortExitCode);
}

}  // namespace quorvane::ui
