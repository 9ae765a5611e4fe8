/*
 * Paints text with a dark outline, centred across a picture, and uses it to write the idle hint
 * near the picture's bottom edge.
 */
#include "overlay/outlined_text.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

namespace {

// The hint's baseline, measured from the picture's bottom edge.
constexpr int kHintBaselineFromBottom = 14;
constexpr int kHintPixelSize = 16;

}  // namespace

void DrawOutlinedText(QPainter& painter, const QString& text, const QFont& font, int baseline,
                      const QColor& fill) {
  QPainterPath path;
  const int width = QFontMetrics(font).horizontalAdvance(text);
  // The text is centred across the whole paint device, not within a rectangle: a 400-wide picture
  // with 100-wide text puts it at x 150.
  path.addText((painter.device()->width() - width) / 2, baseline, font, text);
  // The 3-pixel stroke is drawn first and the fill over it, so the fill hides the stroke's inner
  // half and only an outer dark rim stays.
  painter.strokePath(path, QPen(QColor(0, 0, 0), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  painter.fillPath(path, fill);
}

void DrawIdleHint(QImage& picture, const QString& hint) {
  // A picture of few colours cannot take the smooth letters.
  if (picture.depth() < 32) picture.convertTo(QImage::Format_ARGB32_Premultiplied);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  QFont font("DejaVu Sans");
  font.setPixelSize(kHintPixelSize);
  DrawOutlinedText(painter, hint, font, picture.height() - kHintBaselineFromBottom,
                   QColor(230, 230, 230));
}
