/*
 * Finds a place for the idle overlay that covers none of the program's own windows. Candidate left
 * and top coordinates come from the wanted corner and from each window's edges. Every combination
 * is clamped into the area and dropped if it overlaps a window, and the survivor with the smallest
 * horizontal plus vertical distance from the wanted corner wins.
 */
#include "overlay/idle_overlay_place.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace {

bool CoversAny(const QRect& overlay, const std::vector<QRect>& windows) {
  return std::any_of(windows.begin(), windows.end(),
                     [&overlay](const QRect& window) { return window.intersects(overlay); });
}

int Clamped(int value, int low, int high) { return std::max(low, std::min(value, high)); }

}  // namespace

std::optional<QPoint> IdleOverlayPlace(const QRect& wanted, const QRect& area,
                                       const std::vector<QRect>& ownWindows) {
  if (!CoversAny(wanted, ownWindows)) return wanted.topLeft();
  // A free place touches a window's edge (or is the wanted place moved along one axis).
  std::vector<int> lefts{wanted.left()}, tops{wanted.top()};
  for (const QRect& window : ownWindows) {
    lefts.push_back(window.left() - wanted.width());
    // right() is the last pixel inside a QRect, so +1 is the first column beside the window.
    // Likewise, left minus width puts the overlay's right edge just before the window.
    lefts.push_back(window.right() + 1);
    tops.push_back(window.top() - wanted.height());
    tops.push_back(window.bottom() + 1);
  }
  std::optional<QPoint> best;
  int bestDistance = std::numeric_limits<int>::max();
  for (int left : lefts) {
    for (int top : tops) {
      const QPoint place(Clamped(left, area.left(), area.right() + 1 - wanted.width()),
                         Clamped(top, area.top(), area.bottom() + 1 - wanted.height()));
      const QRect placed(place, wanted.size());
      if (!area.contains(placed) || CoversAny(placed, ownWindows)) continue;
      const int distance = std::abs(place.x() - wanted.left()) + std::abs(place.y() - wanted.top());
      // The strict comparison keeps the first candidate found when distances are equal.
      if (distance < bestDistance) {
        bestDistance = distance;
        best = place;
      }
    }
  }
  // The result is empty when every candidate overlaps a window, or when the overlay is larger than
  // the area, because a clamped place then still lies partly outside.
  return best;
}
