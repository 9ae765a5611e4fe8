/*
 * Picks the output that a desktop rectangle is copied from and clips the rectangle to it.
 */
#include "platform/output_region.h"

namespace {

qint64 Area(const QRect& rect) { return qint64(rect.width()) * rect.height(); }

std::optional<int> OutputHolding(const QRect& rect, const std::vector<QRect>& outputs) {
  for (size_t i = 0; i < outputs.size(); ++i) {
    if (outputs[i].contains(rect.center())) return static_cast<int>(i);
  }
  std::optional<int> most;
  qint64 mostArea = 0;
  for (size_t i = 0; i < outputs.size(); ++i) {
    const qint64 area = Area(outputs[i].intersected(rect));
    // Strictly greater, so ties go to the lower index and an output with no overlap is never
    // chosen.
    if (area > mostArea) {
      most = static_cast<int>(i);
      mostArea = area;
    }
  }
  return most;
}

}  // namespace

std::optional<OutputRegion> RegionOnOutput(const QRect& rect, const std::vector<QRect>& outputs) {
  const std::optional<int> output = OutputHolding(rect, outputs);
  if (!output) return std::nullopt;
  const QRect place = outputs[*output];
  const QRect part = rect.intersected(place);
  if (part.isEmpty()) return std::nullopt;
  // With the output at (1920, 0, 1920, 1080) and the rectangle at (1800, 100, 400, 200), the
  // centre (1999, 199) lies on it. The part is (1920, 100, 280, 200), the local rectangle is (0,
  // 100, 280, 200) and the offset is (120, 0).
  return OutputRegion{*output, part.translated(-place.topLeft()), part.topLeft() - rect.topLeft()};
}
