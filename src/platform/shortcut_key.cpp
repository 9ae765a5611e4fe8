/*
 * Turns a shortcut text into one key plus modifiers and refuses anything a global shortcut should
 * not take.
 */
#include "platform/shortcut_key.h"

#include <QKeySequence>

std::optional<ShortcutKey> ParseShortcut(const QString& text) {
  const QKeySequence sequence =
      QKeySequence::fromString(text.trimmed(), QKeySequence::PortableText);
  // Refuses an empty or unparsable text and one naming several chords, such as "Ctrl+A, Ctrl+B".
  if (sequence.count() != 1) return std::nullopt;
  const QKeyCombination combination = sequence[0];
  const Qt::Key key = combination.key();
  const Qt::KeyboardModifiers modifiers = combination.keyboardModifiers();
  const bool modifierAlone = key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Shift ||
                             key == Qt::Key_Meta || key == Qt::Key_unknown || key == 0;
  // "T" alone has no modifier and is refused; "Ctrl+Alt+T" yields Key_T with Ctrl and Alt.
  if (modifierAlone || modifiers == Qt::NoModifier) return std::nullopt;
  return ShortcutKey{key, modifiers};
}
