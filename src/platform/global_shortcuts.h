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

  // Takes `key` for the shortcut `id`; pressed(id) follows each press from then on.
  virtual Grab Take(int id, const ShortcutKey& key) = 0;

 signals:
  void pressed(int id);
};

// The desktop's global shortcuts; null where the program cannot take keys (one file per
// platform: X11 takes them, native Wayland and others cannot).
std::unique_ptr<GlobalShortcuts> MakeGlobalShortcuts();
