#pragma once

#include <QImage>
#include <QRect>

// The band as a screencast frame shows it, at the band's size. `source` is where the frame's
// picture lies on the desktop (the monitor or the area recorded, in the desktop's coordinates);
// the frame holds it at its own size, larger on a scaled monitor. What lies outside the source is
// black.
QImage CutBand(const QImage& frame, const QRect& source, const QRect& band);
