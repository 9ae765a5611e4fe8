/*
 * Paints a full-window dark gradient with a bright block, then one bold white subtitle centred in
 * a 31-pixel band at subtitleTop_; ShowSubtitle stores the text and repaints.
 */
#include "e2e/game_window.h"

#include <QPainter>

GameWindow::GameWindow(int subtitleTop, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), subtitleTop_(subtitleTop) {
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void GameWindow::ShowSubtitle(const QString& text) {
  subtitle_ = text;
  // repaint() paints at once, so the new subtitle is on screen when ShowSubtitle returns.
  repaint();
}

void GameWindow::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  QLinearGradient scene(0, 0, 0, height());
  scene.setColorAt(0, QColor(20, 30, 50));
  scene.setColorAt(1, QColor(5, 5, 10));
  // The whole rect is filled, which lets WA_OpaquePaintEvent skip erasing.
  painter.fillRect(rect(), scene);
  // Bright scenery away from the band: the cleaning must not take it for text.
  painter.fillRect(QRect(100, 300, 60, 400), QColor(230, 230, 230));
  QFont font("DejaVu Sans");
  font.setPixelSize(20);
  font.setBold(true);
  painter.setFont(font);
  painter.setPen(Qt::white);
  painter.drawText(QRect(0, subtitleTop_, width(), 31), Qt::AlignCenter, subtitle_);
}
