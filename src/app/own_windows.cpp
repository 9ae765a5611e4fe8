/*
 * Lists this program's visible top-level windows as frame rectangles in physical screen pixels,
 * and tests whether any of them overlaps a capture band.
 */
#include "app/own_windows.h"

#include <QApplication>
#include <QWidget>
#include <algorithm>

#include "platform/screen_source.h"

std::vector<QRect> OwnWindowRects() {
  std::vector<QRect> rects;
  for (const QWidget* window : QApplication::topLevelWidgets()) {
    if (!window->isVisible()) continue;
    // Each frame is converted with its own window's pixel ratio.
    rects.push_back(PhysicalScreenRect(window->frameGeometry(), window->devicePixelRatioF()));
  }
  return rects;
}

bool OwnWindowCoversBand(const Band& band) {
  const QRect bandRect(band.x, band.y, band.width, band.height);
  const std::vector<QRect> rects = OwnWindowRects();
  return std::any_of(rects.begin(), rects.end(),
                     [&](const QRect& rect) { return rect.intersects(bandRect); });
}
