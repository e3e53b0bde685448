// Keys the program's dialogs answer themselves: their buttons are image labels, not push
// buttons, so the platform's dialog finds no default button for Enter.
#pragma once

#include <QKeyEvent>

namespace ui {

// Return, or Enter on the keypad, without Shift, Control or Alt (as a default button takes it).
inline bool IsEnterKey(const QKeyEvent& event) {
  const Qt::KeyboardModifiers other = event.modifiers() & ~Qt::KeypadModifier;
  return other == Qt::NoModifier && (event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter);
}

}  // namespace ui
