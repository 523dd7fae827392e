// SPDX-License-Identifier: MIT

#pragma once

#include <functional>

#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

namespace quorvane::test {

// The About window and the Find dialog are run by procedures that return only when the
// window has closed. These helpers act on the window from inside the procedure's own
// event loop, as a user would, and make sure a window left open by a failed check is
// closed so the test ends.

// The visible window with this object name, or nullptr.
template <typename W>
W* VisibleWindow(const char* objectName) {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible() && widget->objectName() == QLatin1String(objectName)) {
            return dynamic_cast<W*>(widget);
        }
    }
    return nullptr;
}

// Waits until the window with this name is open and active; nullptr when it never is.
template <typename W>
W* WaitForWindow(const char* objectName) {
    W* window = nullptr;
    const bool opened = QTest::qWaitFor(
        [&] {
            window = VisibleWindow<W>(objectName);
            return window != nullptr && QApplication::activeWindow() == window;
        },
        5000);
    return opened ? window : nullptr;
}

// Calls `procedure` (which opens a window and runs its loop) with `drive` scheduled to
// run inside that loop. A window still open after `patienceMs` gets a close request;
// `*forcedClose` then tells the test that the window did not close by itself.
template <typename Procedure>
auto RunDriven(Procedure procedure, const std::function<void()>& drive, bool* forcedClose = nullptr,
               int patienceMs = 8000) {
    QTimer::singleShot(0, qApp, drive);
    QTimer watchdog;
    watchdog.setSingleShot(true);
    bool forced = false;
    QObject::connect(&watchdog, &QTimer::timeout, qApp, [&forced] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* dialog = qobject_cast<QDialog*>(widget);
                dialog != nullptr && dialog->isVisible()) {
                forced = true;
                dialog->reject();
            }
        }
    });
    watchdog.start(patienceMs);
    auto result = procedure();
    if (forcedClose != nullptr) {
        *forcedClose = forced;
    }
    return result;
}

// Key presses go where the user's would: to the widget with the focus.
inline void PressKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* target = QApplication::focusWidget();
    if (target == nullptr) {
        target = QApplication::activeWindow();
    }
    if (target == nullptr) {
        ADD_FAILURE() << "no active window takes the key";
        return;
    }
    QTest::keyClick(target, key, modifiers);
}

// A left click on the middle of `widget`, delivered through its window as the screen
// would deliver it (so a window blocked by a modal one does not get it).
inline void ClickOn(QWidget* widget) {
    QWidget* window = widget->window();
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                      widget->mapTo(window, widget->rect().center()));
}

// Types each character as a key press with that text; characters outside ASCII come as
// a key without a code of its own, as from an input method.
inline void TypeText(const QString& text) {
    for (const QChar c : text) {
        QWidget* target = QApplication::focusWidget();
        if (c.unicode() < 0x80) {
            QTest::keyClick(target, static_cast<char>(c.unicode()));
        } else {
            QTest::sendKeyEvent(QTest::Click, target, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    }
}

}  // namespace quorvane::test
