#include "idle_picture.h"

#include <QFont>
#include <QPainter>

#include "overlay/outlined_text.h"

namespace {

constexpr int kWidth = 1000;
constexpr int kHeight = 80;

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
  // The hint below the name is written by the program, in the user's language.
  DrawOutlinedText(painter, "Varnolet", name, 38, QColor(255, 255, 100));
  return picture;
}
