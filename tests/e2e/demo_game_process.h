#pragma once

#include <QPoint>
#include <QProcess>
#include <QSize>
#include <QString>

#include "support/temp_work_dir.h"

// The demo game in a window (by default 1920x1080 at the screen's corner), its subtitles set line
// by line through its standard input. `program` is the built game unless a test names another.
class DemoGameProcess {
 public:
  explicit DemoGameProcess(QString program = RunDir() + "/varnolet-demo-game");
  ~DemoGameProcess();
  // True once the game's window is on screen.
  bool Start(const QSize& size = {1920, 1080}, const QPoint& position = {});
  qint64 pid() const { return process_.processId(); }
  void ShowSubtitle(const QString& text);

 private:
  QString program_;
  QProcess process_;
};
