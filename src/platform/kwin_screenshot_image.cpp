#include "platform/kwin_screenshot_image.h"

#include "platform/raw_rows.h"

QImage KWinScreenShotImage(const QVariantMap& results, const QByteArray& pixels) {
  if (results.value(QStringLiteral("type"), QStringLiteral("raw")).toString() != "raw") return {};
  bool known[4] = {};
  const uint width = results.value(QStringLiteral("width")).toUInt(&known[0]);
  const uint height = results.value(QStringLiteral("height")).toUInt(&known[1]);
  const uint stride = results.value(QStringLiteral("stride")).toUInt(&known[2]);
  const uint format = results.value(QStringLiteral("format")).toUInt(&known[3]);
  // The formats up to Indexed8 pack pixels into bits or need a colour table.
  if (!(known[0] && known[1] && known[2] && known[3]) || width == 0 || height == 0 ||
      format <= QImage::Format_Indexed8 || format >= QImage::NImageFormats) {
    return {};
  }
  const QImage raw = ImageOverRows(reinterpret_cast<const uchar*>(pixels.constData()),
                                   pixels.size(), QSize(int(width), int(height)), stride,
                                   static_cast<QImage::Format>(format));
  // The copy or the conversion makes the image its own.
  if (raw.isNull()) return {};
  return raw.format() == QImage::Format_RGB32 ? raw.copy()
                                              : raw.convertToFormat(QImage::Format_RGB32);
}
