#include "demo_scene.h"

#include <QFont>
#include <QLinearGradient>
#include <array>
#include <cmath>

#include "demo_layout.h"

namespace {

struct DriftingShape {
  QColor colour;
  double heightShare;  // vertical centre as a share of the screen height
  double radiusShare;  // half height as a share of the screen height
  double speedPerSec;  // horizontal speed as a share of the screen width
  double startShare;   // horizontal start as a share of the screen width
  double aspect;       // width over height
};

constexpr std::array<DriftingShape, 4> kShapes = {{
    {QColor(150, 120, 40), 0.18, 0.07, 0.004, 0.75, 1},  // the moon
    {QColor(40, 60, 45), 1.05, 0.40, 0.006, 0.10, 2.5},  // hills
    {QColor(30, 45, 40), 1.10, 0.34, 0.010, 0.60, 2.5},
    {QColor(70, 50, 30), 0.40, 0.04, 0.020, 0.30, 1},  // a lantern far away
}};

void PaintShape(QPainter& painter, const QSize& screen, qint64 elapsedMs,
                const DriftingShape& shape) {
  const double radius = shape.radiusShare * screen.height();
  const double halfWidth = shape.aspect * radius;
  const double span = screen.width() + 2 * halfWidth;
  const double travelled =
      shape.startShare * screen.width() + shape.speedPerSec * screen.width() * elapsedMs / 1000.0;
  const QPointF centre(std::fmod(travelled, span) - halfWidth, shape.heightShare * screen.height());
  // Flat fills: a frame must stay cheap even on a 4K screen.
  painter.setPen(Qt::NoPen);
  painter.setBrush(shape.colour);
  painter.drawEllipse(centre, halfWidth, radius);
}

QFont SubtitleFont(int pixelSize) {
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPixelSize(pixelSize);
  font.setBold(true);
  return font;
}

}  // namespace

void PaintDemoScene(QPainter& painter, const QSize& screen, qint64 elapsedMs,
                    const QString& caption, const QStringList& subtitle) {
  const QRect area(QPoint(0, 0), screen);
  QLinearGradient sky(0, 0, 0, screen.height());
  sky.setColorAt(0, QColor(20, 28, 50));
  sky.setColorAt(1, QColor(4, 6, 10));
  painter.fillRect(area, sky);
  painter.setRenderHint(QPainter::Antialiasing);
  for (const DriftingShape& shape : kShapes) PaintShape(painter, screen, elapsedMs, shape);

  const DemoLayout layout = DemoLayoutFor(screen);
  const int margin = layout.fontPixelSize;
  painter.setFont(SubtitleFont(layout.fontPixelSize * 3 / 4));
  painter.setPen(QColor(140, 130, 60));
  painter.drawText(area.adjusted(margin, margin, -margin, -margin), Qt::AlignLeft | Qt::AlignTop,
                   caption);

  painter.setFont(SubtitleFont(layout.fontPixelSize));
  painter.setPen(Qt::white);
  const QRect lines[] = {layout.line1, layout.line2};
  for (qsizetype i = 0; i < subtitle.size() && i < 2; ++i) {
    painter.drawText(lines[i], Qt::AlignCenter, subtitle[i]);
  }
}
