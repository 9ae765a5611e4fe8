#pragma once

#include <QString>
#include <Qt>
#include <optional>

// One key pressed with modifiers, as a global shortcut names it.
struct ShortcutKey {
  Qt::Key key = Qt::Key_unknown;
  Qt::KeyboardModifiers modifiers;

  friend bool operator==(const ShortcutKey&, const ShortcutKey&) = default;
};

// The key a text such as "Ctrl+Alt+T" names (QKeySequence's portable form); nothing when it is no
// single key with at least one of Ctrl, Alt, Shift and Meta: a bare key taken from every program
// would stop the player typing it.
std::optional<ShortcutKey> ParseShortcut(const QString& text);
