#pragma once

#include <QImage>
#include <QSize>

// A frame the compositor wrote into shared memory: 32-bit pixels as little-endian words, either
// blue in the lowest byte (XRGB8888, ARGB8888) or red (XBGR8888, ABGR8888).
struct ShmFrame {
  const uchar* pixels = nullptr;
  QSize size;
  int stride = 0;
  bool redInLowestByte = false;
  // The rows come bottom first.
  bool yInverted = false;
};

// The frame as opaque Format_RGB32 of `logicalSize`: an output with a scale above 1 gives more
// pixels than the desktop's coordinates count, and the copy is scaled down to those.
QImage ShmFrameToImage(const ShmFrame& frame, const QSize& logicalSize);
