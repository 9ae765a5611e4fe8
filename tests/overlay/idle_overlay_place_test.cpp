/*
 * Checks that IdleOverlayPlace keeps a 1000 by 80 overlay at its wanted point on a 1920 by 1080
 * screen when nothing covers it. Otherwise it must return the nearest point that is on the screen
 * and free of every window, or nullopt when no such point exists.
 */
#include "overlay/idle_overlay_place.h"

#include <gtest/gtest.h>

#include "support/qt_printers.h"

namespace {

const QRect kScreen(0, 0, 1920, 1080);
const QSize kOverlay(1000, 80);

TEST(IdleOverlayPlace, StaysWhereWantedOrMovesToTheNearestFreePlace) {
  const QRect control(850, 363, 222, 376);  // the control window's frame, centred
  const struct {
    const char* what;
    QPoint wanted;
    std::vector<QRect> windows;
    std::optional<QPoint> expected;
  } cases[] = {
      {"clear of every window", {460, 756}, {control}, QPoint(460, 756)},
      {"over the control window: just below it", {460, 700}, {control}, QPoint(460, 739)},
      {"over its top: just above it", {460, 300}, {control}, QPoint(460, 283)},
      {"a window below too: above the first",
       {460, 700},
       {control, QRect(0, 739, 1920, 341)},
       QPoint(460, 283)},
      {"beyond the screen's bottom: on the screen, above the window",
       {460, 1050},
       {QRect(0, 1000, 600, 80)},
       QPoint(460, 920)},
      {"beside a window as tall as the screen",
       {100, 500},
       {QRect(0, 0, 300, 1080)},
       QPoint(300, 500)},
      {"no free place", {460, 500}, {kScreen}, std::nullopt},
  };
  // For example, a wanted y of 700 overlaps the control frame, whose rows run from 363 to 739.
  // Moving down to 739 costs 39 pixels, while moving up to 283 (363 minus 80) costs 417.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(IdleOverlayPlace(QRect(c.wanted, kOverlay), kScreen, c.windows), c.expected);
  }
}

}  // namespace
