// SPDX-License-Identifier: MIT

#include "ui/KeyCodes.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>

namespace quorvane::ui {

namespace {

// Turns Qt key and mouse events into single integers and stores the latest in the shared KeyCode.
// KeyCodeFilter sees events before their targets do and passes them on. A key goes through
// VirtualKeyOf and a mouse button through ButtonCode; both then gain the sum from ModifierCode,
// whose parts lie above the base codes, so that one number tells both.
int ModifierCode(Qt::KeyboardModifiers modifiers) {
    int code = 0;
    if (modifiers & Qt::ShiftModifier) {
        code += keycode::Shift;
    }
    if (modifiers & Qt::ControlModifier) {
        code += keycode::Ctrl;
    }
    if (modifiers & Qt::AltModifier) {
        code += keycode::Alt;
    }
    return code;
}

// A button outside the list gives 0, so its press still stores the held modifiers alone.
int ButtonCode(Qt::MouseButton button) {
    switch (button) {
        case Qt::LeftButton:
            return 1;
        case Qt::RightButton:
            return 2;
        case Qt::MiddleButton:
            return 4;
        case Qt::XButton1:
            return 5;
        case Qt::XButton2:
            return 6;
        default:
            return 0;
    }
}

}  // namespace

int VirtualKeyOf(int key) {
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9)) {
        return key;  // the same codes as the capitals and digits
    }
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24) {
        // Qt numbers the function keys consecutively, so the distance from F1 carries over: F3 is
        // 0x70 + 2 = 114.
        return 0x70 + (key - Qt::Key_F1);
    }
    switch (key) {
        case Qt::Key_Backspace:
            return 8;
        case Qt::Key_Tab:
        // Qt reports Shift+Tab as a key of its own. Mapped to 9 like Tab, it becomes 9 + 256 = 265
        // once KeyCodeOf adds Shift.
        case Qt::Key_Backtab:
            return 9;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return 13;
        case Qt::Key_Shift:
            return 16;
        case Qt::Key_Control:
            return 17;
        case Qt::Key_Alt:
            return 18;
        case Qt::Key_Pause:
            return 19;
        case Qt::Key_CapsLock:
            return 20;
        case Qt::Key_Escape:
            return 27;
        case Qt::Key_Space:
            return 32;
        case Qt::Key_PageUp:
            return 33;
        case Qt::Key_PageDown:
            return 34;
        case Qt::Key_End:
            return 35;
        case Qt::Key_Home:
            return 36;
        case Qt::Key_Left:
            return 37;
        case Qt::Key_Up:
            return 38;
        case Qt::Key_Right:
            return 39;
        case Qt::Key_Down:
            return 40;
        case Qt::Key_Print:
            return 44;
        case Qt::Key_Insert:
            return 45;
        case Qt::Key_Delete:
            return 46;
        case Qt::Key_NumLock:
            return 144;
        case Qt::Key_ScrollLock:
            return 145;
        case Qt::Key_Semicolon:
            return 0xBA;
        case Qt::Key_Equal:
        case Qt::Key_Plus:
            return 0xBB;
        case Qt::Key_Comma:
            return 0xBC;
        case Qt::Key_Minus:
            return 0xBD;
        case Qt::Key_Period:
            return 0xBE;
        case Qt::Key_Slash:
            return 0xBF;
        default:
            return 0;
    }
}

// Shift+F3 gives 114 + 256 = 370. A key without a code contributes 0, which leaves just the
// modifiers.
int KeyCodeOf(const QKeyEvent& event) {
    return VirtualKeyOf(event.key()) + ModifierCode(event.modifiers());
}

// Holds a reference, so the program state must outlive the filter.
KeyCodeFilter::KeyCodeFilter(ProgramWide& program) : program_(program) {}

bool KeyCodeFilter::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::KeyPress:
        // A key that is a shortcut is never delivered as a key press; the override
        // query that precedes every press is seen for it instead.
        case QEvent::ShortcutOverride: {
            const auto* key = static_cast<const QKeyEvent*>(event);
            // An event that names no key leaves the previous code standing. An ordinary press
            // passes here twice, as override query and as press, and stores the same value both
            // times.
            if (key->key() != 0 && key->key() != Qt::Key_unknown) {
                program_.KeyCode = KeyCodeOf(*key);
            }
            break;
        }
        case QEvent::MouseButtonPress:
        // Qt sends the second press of a double click as this type instead of a plain press.
        case QEvent::MouseButtonDblClick: {
            // Only presses on widgets: the same press reaches its window first.
            if (watched->isWidgetType()) {
                const auto* mouse = static_cast<const QMouseEvent*>(event);
                program_.KeyCode = ButtonCode(mouse->button()) + ModifierCode(mouse->modifiers());
            }
            break;
        }
        default:
            break;
    }
    // False lets the event travel on to its target; true would swallow the input.
    return false;
}

}  // namespace quorvane::ui
