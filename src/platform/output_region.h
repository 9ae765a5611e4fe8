#pragma once

#include <QPoint>
#include <QRect>
#include <optional>
#include <vector>

// Where a rectangle of the desktop is copied from when the compositor copies one output at a
// time. The desktop's coordinates are the outputs' logical layout (what XWayland's root window
// shows); each output is asked in its own logical coordinates.
struct OutputRegion {
  // Index into the outputs given.
  int output = 0;
  // The part of the rectangle on that output, in the output's logical coordinates.
  QRect local;
  // Where that part lies in the rectangle.
  QPoint offset;
};

// The output holding the rectangle's centre, else the one it overlaps most, with the rectangle
// clipped to it; nothing when it overlaps no output.
std::optional<OutputRegion> RegionOnOutput(const QRect& rect, const std::vector<QRect>& outputs);
