#include "idle_picture.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int kWidth = 1000;
constexpr int kHeight = 80;

// Light letters with a dark outline stay readable whatever lies behind the plate's edges.
void DrawOutlinedText(QPainter& painter, const QString& text, const QFont& font, int baseline,
                      const QColor& fill) {
  QPainterPath path;
  const int width = QFontMetrics(font).horizontalAdvance(text);
  path.addText((kWidth - width) / 2, baseline, font, text);
  painter.strokePath(path, QPen(QColor(0, 0, 0), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  painter.fillPath(path, fill);
}

}  // namespace

QImage DrawIdlePicture() {
  QImage picture(kWidth, kHeight, QImage::Format_RGB32);
  picture.fill(QColor(48, 48, 56));
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);

  painter.setPen(QPen(QColor(255, 255, 100), 2));
  painter.setBrush(QColor(16, 16, 22));
  painter.drawRoundedRect(QRectF(3, 3, kWidth - 6, kHeight - 6), 14, 14);

  QFont name("DejaVu Sans");
  name.setPixelSize(30);
  name.setBold(true);
  DrawOutlinedText(painter, "Varnolet", name, 38, QColor(255, 255, 100));

  QFont hint("DejaVu Sans");
  hint.setPixelSize(16);
  DrawOutlinedText(painter, QString::fromUtf8("Přetáhněte myší · drag to move"), hint, 66,
                   QColor(230, 230, 230));
  return picture;
}
