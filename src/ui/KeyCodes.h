// SPDX-License-Identifier: MIT

#pragma once

#include <QObject>

#include "state/ProgramWide.h"

class QKeyEvent;

namespace quorvane::ui {

// The virtual-key code of a Qt key (Esc 27, Enter 13, F3 114, letters their capitals,
// ...); 0 for a key the logs' home system has no code for.
int VirtualKeyOf(int qtKey);

// The key code of a key event: its virtual-key code plus 256, 512, 1024 for Shift,
// Ctrl, Alt held.
int KeyCodeOf(const QKeyEvent& event);

// Keeps ProgramWide::KeyCode at the code of the most recent key press or mouse-button
// press in any window of the program. Installed on the application while Main runs.
class KeyCodeFilter : public QObject {
  public:
    explicit KeyCodeFilter(ProgramWide& program);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    ProgramWide& program_;
};

}  // namespace quorvane::ui
