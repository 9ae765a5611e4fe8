#pragma once

#include <QObject>
#include <memory>

#include "platform/shortcut_key.h"

// Keys taken from the whole desktop, so that they reach the program while another window (a
// full-screen game) has the keyboard.
class GlobalShortcuts : public QObject {
  Q_OBJECT

 public:
  enum class Grab { kGrabbed, kHeldByAnotherProgram, kNoSuchKey };

  // Takes `key` for the shortcut `id`; pressed(id) follows each press from then on. Where the
  // desktop lists the shortcuts for the player (and lets them change the keys), it shows
  // `description`.
  virtual Grab Take(int id, const ShortcutKey& key, const QString& description) = 0;

 signals:
  void pressed(int id);
};

// The desktop's global shortcuts; null where the program cannot take keys (one file per
// platform). On a Wayland desktop whose portal offers global shortcuts, the desktop takes them
// from every window, native or XWayland; elsewhere keys are grabbed on the X root window, which
// reaches X programs only.
std::unique_ptr<GlobalShortcuts> MakeGlobalShortcuts();
