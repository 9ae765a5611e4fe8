/*
 * Converts a compositor's shared-memory frame, row by row, into an opaque Format_RGB32 image at
 * the desktop's logical size.
 */
#include "platform/shm_frame.h"

#include <QtEndian>

namespace {

// With red in the lowest byte, 0x00332211 becomes 0xff112233: red and blue swap to fit
// Format_RGB32's 0xAARRGGBB word. Blue-lowest words already match and only gain opaque alpha.
quint32 OpaqueRgb(quint32 word, bool redInLowestByte) {
  if (!redInLowestByte) return word | 0xff000000u;
  return 0xff000000u | ((word & 0xffu) << 16) | (word & 0xff00u) | ((word >> 16) & 0xffu);
}

}  // namespace

QImage ShmFrameToImage(const ShmFrame& frame, const QSize& logicalSize) {
  QImage image(frame.size, QImage::Format_RGB32);
  if (image.isNull() || frame.pixels == nullptr) return {};
  const int height = frame.size.height();
  for (int y = 0; y < height; ++y) {
    const int row = frame.yInverted ? height - 1 - y : y;
    // Rows step by stride, which may exceed four bytes times the width; a bottom-first frame is
    // read from its last row.
    const uchar* in = frame.pixels + qsizetype(row) * frame.stride;
    auto* out = reinterpret_cast<quint32*>(image.scanLine(y));
    for (int x = 0; x < frame.size.width(); ++x) {
      out[x] = OpaqueRgb(qFromLittleEndian<quint32>(in + 4 * x), frame.redInLowestByte);
    }
  }
  if (frame.size == logicalSize) return image;
  return image.scaled(logicalSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}
