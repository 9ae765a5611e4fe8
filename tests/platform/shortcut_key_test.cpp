#include "platform/shortcut_key.h"

#include <gtest/gtest.h>

namespace {

TEST(ShortcutKey, OneKeyWithModifiersIsAShortcut) {
  const struct {
    const char* text;
    std::optional<ShortcutKey> key;
  } cases[] = {
      {"Ctrl+Alt+T", ShortcutKey{Qt::Key_T, Qt::ControlModifier | Qt::AltModifier}},
      {" ctrl+alt+h ", ShortcutKey{Qt::Key_H, Qt::ControlModifier | Qt::AltModifier}},
      {"Meta+Shift+F9", ShortcutKey{Qt::Key_F9, Qt::MetaModifier | Qt::ShiftModifier}},
      {"Ctrl+PgDown", ShortcutKey{Qt::Key_PageDown, Qt::ControlModifier}},
      {"", std::nullopt},
      {"T", std::nullopt},                   // a bare key would be taken from every program
      {"Ctrl+Alt", std::nullopt},            // modifiers alone
      {"Ctrl+Alt+Nope", std::nullopt},       // no such key
      {"Ctrl+Alt+T, Ctrl+X", std::nullopt},  // two keys in turn
      {"Ctrl+Alt+T+H", std::nullopt},
  };
  for (const auto& [text, key] : cases) EXPECT_EQ(ParseShortcut(text), key) << text;
}

}  // namespace
