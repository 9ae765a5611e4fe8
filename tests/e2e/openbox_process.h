#pragma once

#include <QProcess>

// openbox managing the X screen of $DISPLAY, for as long as the object lives: games go full
// screen only under a window manager, and some windows behave differently under one.
class OpenboxProcess {
 public:
  OpenboxProcess() = default;
  OpenboxProcess(const OpenboxProcess&) = delete;
  OpenboxProcess& operator=(const OpenboxProcess&) = delete;
  ~OpenboxProcess();

  // Starts openbox and waits until it manages the screen; false when it is not installed or did
  // not come up in time.
  bool Start();

 private:
  QProcess process_;
};
