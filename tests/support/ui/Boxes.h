// SPDX-License-Identifier: MIT

#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QString>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <string_view>

#include "support/ui/UiScript.h"

namespace quorvane::test {

// Finding and answering message boxes: the program's own and the file dialogs'.

// The message box that is open now, or nullptr.
inline QMessageBox* ActiveBox() {
    return qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
}

// The button of that text on `box` ("&Ignore", "OK"), or nullptr.
inline QAbstractButton* ButtonWithText(const QMessageBox& box, const QString& text) {
    for (QAbstractButton* candidate : box.buttons()) {
        if (candidate->text() == text) {
            return candidate;
        }
    }
    return nullptr;
}

// What every notice box of the program looks like: the information icon, and a text
// that is never taken for markup.
inline void ExpectNoticeLook(const QMessageBox& box) {
    EXPECT_EQ(box.icon(), QMessageBox::Information);
    EXPECT_EQ(box.textFormat(), Qt::PlainText);
}

// A core text as a box shows it: each carriage return starts a line. For the texts of
// support/ExpectedTexts.h, whose lines end in carriage returns alone.
inline std::string AsShownInBox(std::string_view text) {
    std::string shown(text);
    std::replace(shown.begin(), shown.end(), '\r', '\n');
    return shown;
}

// Answers the next modal message box with the button of that text, once it shows; the
// box's caption, text and default button are kept where asked. For a box opened outside
// a script, by a call the test makes itself.
inline void AnswerNextBox(const QString& button, QString* caption = nullptr,
                          QString* text = nullptr, QString* defaultButton = nullptr) {
    auto* timer = new QTimer;
    timer->setInterval(2);
    QObject::connect(timer, &QTimer::timeout, [=] {
        QMessageBox* box = ActiveBox();
        if (box == nullptr) {
            return;
        }
        if (caption != nullptr) {
            *caption = box->windowTitle();
        }
        if (text != nullptr) {
            *text = box->text();
        }
        if (defaultButton != nullptr && box->defaultButton() != nullptr) {
            *defaultButton = box->defaultButton()->text();
        }
        if (QAbstractButton* answer = ButtonWithText(*box, button)) {
            timer->stop();
            timer->deleteLater();
            answer->click();
        }
    });
    timer->start();
}

// A step of `script`: waits for a message box, checks it with `check` and answers it
// with `button`.
inline void AnswerBox(UiScript& script, std::string what, QMessageBox::StandardButton button,
                      std::function<void(const QMessageBox&)> check) {
    script.WaitFor(std::move(what), [button, check = std::move(check)] {
        QMessageBox* box = ActiveBox();
        if (box == nullptr) {
            return false;
        }
        check(*box);
        EXPECT_NE(box->button(button), nullptr);
        if (box->button(button) != nullptr) {
            box->button(button)->click();
        }
        return true;
    });
}

// The program's notice box with this caption and, unless empty, this text, answered OK.
inline void AnswerNotice(UiScript& script, const std::string& caption, const std::string& text) {
    AnswerBox(script, "box " + caption, QMessageBox::Ok, [caption, text](const QMessageBox& box) {
        EXPECT_EQ(box.windowTitle().toStdString(), caption);
        if (!text.empty()) {
            EXPECT_EQ(box.text().toStdString(), text);
        }
        ExpectNoticeLook(box);
    });
}

// A file dialog's own warning box with this title and text, answered with `button`.
inline void AnswerWarning(UiScript& script, const std::string& title, const std::string& text,
                          QMessageBox::StandardButton button) {
    AnswerBox(script, "warning " + text, button, [title, text](const QMessageBox& box) {
        EXPECT_EQ(box.windowTitle().toStdString(), title);
        EXPECT_EQ(box.text().toStdString(), text);
        EXPECT_EQ(box.icon(), QMessageBox::Warning);
    });
}

}  // namespace quorvane::test
