#include "tuning/tuner_preview.h"

#include <QPainter>
#include <algorithm>

#include "capture/line_grabber.h"
#include "platform/overlay_geometry.h"
#include "platform/screen_source.h"
#include "tuning/monitor_selection.h"

namespace {

constexpr QRgb kOutlineColour = qRgb(255, 255, 0);
constexpr QRgb kOverlayColour = qRgb(0, 255, 255);
// Far beyond any monitor, yet small enough that no sum of two coordinates overflows, also in
// the painter's fixed-point numbers (26 bits before the point).
constexpr int kFarOutside = 1 << 20;

int WithinDrawingRange(int value) { return std::clamp(value, -kFarOutside, kFarOutside); }

// Values from a file or a field may be anything; held within reach of the monitor, they draw the
// same picture and no edge computed from them overflows.
TunerValues WithinDrawingRange(const TunerValues& values) {
  return {WithinDrawingRange(values.top),   WithinDrawingRange(values.lineHeight),
          WithinDrawingRange(values.width), WithinDrawingRange(values.outlineHeight),
          WithinDrawingRange(values.row1),  WithinDrawingRange(values.row2),
          WithinDrawingRange(values.row3)};
}

// A one-pixel line `length` pixels long from (x, y); a negative length runs the other way.
void DrawLine(QPainter& painter, int x, int y, int length, bool horizontal, QRgb colour) {
  const QRect line = horizontal ? QRect(x, y, length, 1) : QRect(x, y, 1, length);
  painter.fillRect(line.normalized(), QColor(colour));
}

void DrawOutline(QPainter& painter, const QRect& rect, QRgb colour) {
  // Drawn as the band's edges: from its top-left pixel, just outside its right and bottom sides.
  DrawLine(painter, rect.x(), rect.y(), rect.width(), true, colour);
  DrawLine(painter, rect.x(), rect.y() + rect.height(), rect.width(), true, colour);
  DrawLine(painter, rect.x(), rect.y(), rect.height(), false, colour);
  DrawLine(painter, rect.x() + rect.width(), rect.y(), rect.height(), false, colour);
}

}  // namespace

PreviewGeometry TunerPreviewGeometry(const TunerValues& fieldValues, int monitorWidth,
                                     int overlayTop, double overlayScale) {
  const TunerValues values = WithinDrawingRange(fieldValues);
  overlayTop = WithinDrawingRange(overlayTop);
  PreviewGeometry geometry;
  const int left = monitorWidth / 2 - values.width / 2;
  geometry.outline = QRect(left, values.top, values.width, values.outlineHeight);
  const Band band = TunerBand(values.top, values.lineHeight, values.width, 0, monitorWidth);
  geometry.band = QRect(band.x, band.y, band.width, band.height);
  geometry.overlay =
      QRect(OverlayPosition(Monitor{0, 0, monitorWidth, 0}, overlayTop, overlayScale),
            ScaledOverlaySize(overlayScale));
  return geometry;
}

bool OverlayCoversBand(const PreviewGeometry& geometry) {
  const QRect outline = geometry.outline.normalized();
  return geometry.overlay.intersects(geometry.band) ||
         (outline.isValid() && geometry.overlay.intersects(outline));
}

QImage DrawTunerPreview(ScreenSource& screen, int monitorLeft, const Monitor& monitor,
                        const TunerValues& values, int overlayTop, double overlayScale) {
  const QSize size(std::max(monitor.width, 1), std::max(monitor.height, 1));
  QImage picture = screen.Grab(QRect(QPoint(monitorLeft, 0), size));
  if (picture.isNull()) {
    picture = QImage(size, QImage::Format_RGB32);
    picture.fill(Qt::black);
  }
  const PreviewGeometry geometry =
      TunerPreviewGeometry(values, monitor.width, overlayTop, overlayScale);
  {
    QPainter painter(&picture);
    DrawOutline(painter, geometry.overlay, kOverlayColour);
    DrawOutline(painter, geometry.outline, kOutlineColour);
  }
  ScaleToHeight(picture, kTunerPreviewHeight);
  return picture;
}
