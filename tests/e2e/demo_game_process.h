#pragma once

#include <QPoint>
#include <QProcess>
#include <QSize>
#include <QString>

// The demo game in a window (by default 1920x1080 at the screen's corner), its subtitles set line
// by line through its standard input.
class DemoGameProcess {
 public:
  DemoGameProcess();
  ~DemoGameProcess();
  // True once the game's window is on screen.
  bool Start(const QSize& size = {1920, 1080}, const QPoint& position = {});
  qint64 pid() const { return process_.processId(); }
  void ShowSubtitle(const QString& text);

 private:
  QProcess process_;
};
