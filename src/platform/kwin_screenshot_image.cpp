#include "platform/kwin_screenshot_image.h"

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
  const auto imageFormat = static_cast<QImage::Format>(format);
  const qint64 rowBytes =
      (qint64(width) * QImage::toPixelFormat(imageFormat).bitsPerPixel() + 7) / 8;
  if (stride < rowBytes || qint64(stride) * (height - 1) + rowBytes > pixels.size()) return {};
  // Over the bytes as they came: the copy or the conversion makes the image its own.
  const QImage raw(reinterpret_cast<const uchar*>(pixels.constData()), int(width), int(height),
                   int(stride), imageFormat);
  return imageFormat == QImage::Format_RGB32 ? raw.copy()
                                             : raw.convertToFormat(QImage::Format_RGB32);
}
