#include "capture/line_grabber.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

constexpr int kMinimumTunerSize = 10;
constexpr int kMinimumScaledWidth = 10;

int CentredLeft(int width, int monitorLeft, int monitorWidth) {
  return monitorLeft + monitorWidth / 2 - width / 2;
}

// kStripHeight rows of the band starting at `firstRow`; rows outside the band stay black (a copy
// reaching beyond an image fills with 0). Cut 30 times a second: a plain copy, without painting.
QImage CutStrip(const QImage& band, int firstRow) {
  // An offset from a file may be far beyond the band, where the copy's arithmetic would overflow.
  firstRow = std::clamp(firstRow, -kStripHeight, band.height());
  const QImage pixels =
      band.format() == QImage::Format_RGB32 ? band : band.convertToFormat(QImage::Format_RGB32);
  return pixels.copy(0, firstRow, pixels.width(), kStripHeight);
}

}  // namespace

Band CaptureBand(int top, int width, int bandHeight, int monitorLeft, int monitorWidth) {
  return {CentredLeft(width, monitorLeft, monitorWidth), top, width, bandHeight};
}

Band TextBoxBand(int top, int width, int lineHeight, const TextStyle& style, int monitorLeft,
                 int monitorWidth) {
  const int rows = std::clamp(style.rows, 1, TextStyle::kMaxRows);
  const int spacing = style.rowSpacing > 0 ? style.rowSpacing : lineHeight;
  const int above = std::max(style.nameBoxAbove, 0);
  // In 64 bits: values from a file may be far beyond any screen; the clip to the monitor follows.
  const qint64 height = qint64(above) + qint64(rows - 1) * spacing + lineHeight;
  return CaptureBand(int(std::clamp<qint64>(qint64(top) - above, INT_MIN, INT_MAX)), width,
                     int(std::clamp<qint64>(height, 0, INT_MAX)), monitorLeft, monitorWidth);
}

Band ClipBand(const Band& band, const QRect& area) {
  // In 64 bits: a band's far edge may lie beyond the range of int.
  const qint64 left = std::max<qint64>(band.x, area.left());
  const qint64 top = std::max<qint64>(band.y, area.top());
  const qint64 right =
      std::min<qint64>(qint64(band.x) + band.width, qint64(area.left()) + area.width());
  const qint64 bottom =
      std::min<qint64>(qint64(band.y) + band.height, qint64(area.top()) + area.height());
  if (right <= left || bottom <= top) return {band.x, band.y, 0, 0};
  return {int(left), int(top), int(right - left), int(bottom - top)};
}

Band TunerBand(int fieldY, int fieldHeight, int fieldWidth, int monitorLeft, int monitorWidth) {
  const int width = std::max(fieldWidth, kMinimumTunerSize);
  const int height = std::max(fieldHeight, kMinimumTunerSize);
  return {CentredLeft(width, monitorLeft, monitorWidth), fieldY, width, height};
}

std::optional<QImage> GrabBand(ScreenSource& screen, const Band& band) {
  if (band.width <= 0 || band.height <= 0) {
    // A band without size holds no subtitle: one black pixel, which the cleaning never accepts.
    // Its place may be anywhere, so nothing is computed from it.
    QImage black(1, 1, QImage::Format_RGB32);
    black.fill(Qt::black);
    return black;
  }
  QImage image = screen.Grab(QRect(band.x, band.y, band.width, band.height));
  if (image.isNull()) return std::nullopt;
  return image;
}

std::optional<GrabbedLines> GrabLines(ScreenSource& screen, const Band& band, bool oneLine,
                                      int secondLineOffset) {
  std::optional<QImage> grabbed = GrabBand(screen, band);
  if (!grabbed) return std::nullopt;
  QImage image = std::move(*grabbed);
  if (oneLine && image.height() != kStripHeight) ScaleToHeight(image, kStripHeight);
  GrabbedLines lines;
  lines.bandWidth = image.width();
  lines.strip1 = CutStrip(image, 0);
  if (!oneLine) lines.strip2 = CutStrip(image, secondLineOffset);
  lines.band = std::move(image);
  return lines;
}

int ScaleToHeight(QImage& image, int height) {
  if (image.width() < kMinimumScaledWidth) return image.width();
  const float ratio = static_cast<float>(image.width()) / static_cast<float>(image.height());
  const int width = static_cast<int>(std::nearbyint(static_cast<float>(height) * ratio));
  image = image.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
              .convertToFormat(QImage::Format_RGB32);
  return width;
}
