/*
 * Takes each desktop shortcut the settings name as soon as it is built, collecting one readable
 * line for every shortcut that stays off, and then turns each later press into the matching
 * control-window or live-translation action. Presses reach Act through a queued connection, so
 * every action runs from the main loop.
 */
#include "app/global_keys.h"

#include <QPushButton>

#include "app/control_window.h"
#include "app/live_translation.h"
#include "platform/global_shortcuts.h"
#include "settings/language_table.h"
#include "settings/settings.h"

GlobalKeys::GlobalKeys(const Parts& parts, QObject* parent) : QObject(parent), parts_(parts) {
  // The table only lives during the constructor, so value can refer to the settings' own string
  // without copying it.
  const struct {
    Action action;
    const char* settingKey;
    const QString& value;
    UiText description;
  } shortcuts[] = {
      {kLive, "shortcut_live", parts.settings.shortcutLive, UiText::kShortcutLiveDescription},
      {kOverlay, "shortcut_overlay", parts.settings.shortcutOverlay,
       UiText::kShortcutOverlayDescription},
      {kChapter, "shortcut_chapter", parts.settings.shortcutChapter,
       UiText::kShortcutChapterDescription},
  };
  for (const auto& [action, settingKey, value, description] : shortcuts) {
    if (value.trimmed().isEmpty()) continue;  // turned off
    const std::optional<ShortcutKey> key = ParseShortcut(value);
    // A value that does not parse is treated like a key the shortcut service rejects, so both get
    // the "not a key" text.
    const GlobalShortcuts::Grab grab =
        key ? parts.shortcuts.Take(action, *key, parts.texts.uiText(description))
            : GlobalShortcuts::Grab::kNoSuchKey;
    if (grab == GlobalShortcuts::Grab::kGrabbed) continue;
    const UiText text = grab == GlobalShortcuts::Grab::kHeldByAnotherProgram
                            ? UiText::kShortcutHeldElsewhere
                            : UiText::kShortcutNotAKey;
    // Both placeholders are filled with the setting's name and its value as written, so the user
    // can find the line to change.
    problems_ << FillPlaceholders(parts.texts.uiText(text), {settingKey, value});
  }
  // Queued: a press arrives inside the toolkit's handling of an X event, where a box that Start
  // may show should not open its own event loop.
  connect(&parts.shortcuts, &GlobalShortcuts::pressed, this, &GlobalKeys::Act,
          Qt::QueuedConnection);
}

void GlobalKeys::Act(int action) {
  // An id that is not one of the three actions does nothing.
  switch (action) {
    case kLive:
      // A click: nothing while the button is locked.
      parts_.controlWindow.startButton()->click();
      return;
    case kOverlay:
      parts_.live.ToggleOverlay();
      return;
    case kChapter:
      parts_.controlWindow.ChooseNextChapter();
      return;
  }
}
