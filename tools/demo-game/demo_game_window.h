#pragma once

#include <QElapsedTimer>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <vector>

#include "demo_script.h"

// The demo game: a drifting night scene with English subtitles at the demo layout. It either
// plays a script in a loop or shows what it is told through ShowSubtitle.
class DemoGameWindow : public QWidget {
  Q_OBJECT
 public:
  DemoGameWindow();

  // Plays the steps in order and starts again after the last.
  void PlayScript(std::vector<ScriptEntry> script);
  void ShowSubtitle(const QStringList& lines);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void ShowStep(size_t index);

  std::vector<ScriptEntry> script_;
  size_t step_ = 0;
  QTimer stepTimer_;
  QTimer frameTimer_;
  QElapsedTimer clock_;
  QStringList subtitle_;
  QString caption_;
};
