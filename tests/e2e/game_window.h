#pragma once

#include <QWidget>

// Stands for a game: a dark scene over the whole screen with one English subtitle line drawn
// in white, centred, inside the capture band.
class GameWindow : public QWidget {
 public:
  GameWindow(int subtitleTop, QWidget* parent = nullptr);
  void ShowSubtitle(const QString& text);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  int subtitleTop_;
  QString subtitle_;
};
