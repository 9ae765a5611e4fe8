/*
 * Cuts the band's rectangle out of a screencast frame whose picture may be stored at another
 * resolution than the desktop area it covers, and returns it at the band's own size.
 */
#include "platform/screencast_band.h"

QImage CutBand(const QImage& frame, const QRect& source, const QRect& band) {
  const double scaleX = static_cast<double>(frame.width()) / source.width();
  const double scaleY = static_cast<double>(frame.height()) / source.height();
  // The band is mapped into frame pixels. For example, with the source at x 1920 and 1920 wide and
  // the frame 3840 wide, a band at x 2000 starts at x 160 and is twice as wide.
  const QRect part(qRound((band.x() - source.x()) * scaleX),
                   qRound((band.y() - source.y()) * scaleY), qRound(band.width() * scaleX),
                   qRound(band.height() * scaleY));
  // Beyond the frame's edges the copy is filled with zeros: black in Format_RGB32.
  const QImage cut = frame.copy(part);
  return cut.size() == band.size()
             ? cut
             : cut.scaled(band.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}
