/*
 * Checks that raw bytes can hold an image of that size and stride before QImage views them in
 * place.
 */
#include "platform/raw_rows.h"

QImage ImageOverRows(const uchar* bytes, qsizetype byteCount, QSize size, qsizetype stride,
                     QImage::Format format) {
  if (bytes == nullptr || size.isEmpty() || format == QImage::Format_Invalid) return {};
  const qsizetype rowBytes =
      (qsizetype(size.width()) * QImage::toPixelFormat(format).bitsPerPixel() + 7) / 8;
  // The last row needs only rowBytes: 100 rows, stride 4096, rowBytes 4000 need 409,504 bytes.
  if (stride < rowBytes || stride * (size.height() - 1) + rowBytes > byteCount) return {};
  return QImage(bytes, size.width(), size.height(), stride, format);
}
