#pragma once

#include <QProcess>
#include <QString>

// The demo game in a 1920x1080 window at the screen's corner, its subtitles set line by line
// through its standard input.
class DemoGameProcess {
 public:
  DemoGameProcess();
  ~DemoGameProcess();
  // True once the game's window is on screen.
  bool Start();
  void ShowSubtitle(const QString& text);

 private:
  QProcess process_;
};
