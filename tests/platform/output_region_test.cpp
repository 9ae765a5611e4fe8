/*
 * Checks that RegionOnOutput picks one output for a desktop rectangle and gives the rectangle
 * clipped to it, in that output's own coordinates. The output chosen is the one under the
 * rectangle's centre, or, when the centre is on none, the one the rectangle overlaps most.
 */
#include "platform/output_region.h"

#include <gtest/gtest.h>

#include "support/qt_printers.h"

namespace {

// A 1920x1080 output at the origin; beside it, from x 1920, a 2560x1440 one at scale 2 (1280x720
// logical); to the left, from x -1280, one that starts lower down.
const std::vector<QRect> kOutputs = {QRect(0, 0, 1920, 1080), QRect(1920, 0, 1280, 720),
                                     QRect(-1280, 300, 1280, 1024)};

struct RegionCase {
  const char* what;
  QRect rect;
  std::optional<OutputRegion> expected;
};

TEST(RegionOnOutput, TakesTheOutputUnderTheRectanglesCentreInItsOwnCoordinates) {
  // Worked numbers: (1800,100,600,40) has its centre at x 2100 on the second output, so it is
  // clipped to x 1920..2400, giving local x 0, width 480 and offset 120. For (1700,700,800,60) the
  // centre's y of 730 lies below that output's 720, so overlap decides: 220x60 = 13200 on the
  // first beats 580x20 = 11600.
  const RegionCase cases[] = {
      {"inside the first", QRect(100, 880, 1000, 60),
       OutputRegion{0, QRect(100, 880, 1000, 60), {}}},
      {"inside a scaled one: logical coordinates", QRect(2000, 600, 800, 50),
       OutputRegion{1, QRect(80, 600, 800, 50), {}}},
      {"on one left of the origin", QRect(-1000, 1200, 400, 60),
       OutputRegion{2, QRect(280, 900, 400, 60), {}}},
      {"centre on the first, reaching into the next", QRect(1500, 100, 600, 40),
       OutputRegion{0, QRect(1500, 100, 420, 40), {}}},
      {"centre on the next: the part on the first is left out", QRect(1800, 100, 600, 40),
       OutputRegion{1, QRect(0, 100, 480, 40), QPoint(120, 0)}},
      {"centre below the shorter output: the one it overlaps most", QRect(1700, 700, 800, 60),
       OutputRegion{0, QRect(1700, 700, 220, 60), {}}},
      {"on no output", QRect(2000, 900, 300, 60), std::nullopt},
  };
  for (const RegionCase& c : cases) {
    SCOPED_TRACE(c.what);
    const std::optional<OutputRegion> region = RegionOnOutput(c.rect, kOutputs);
    ASSERT_EQ(region.has_value(), c.expected.has_value());
    if (!region) continue;
    EXPECT_EQ(region->output, c.expected->output);
    EXPECT_EQ(region->local, c.expected->local);
    EXPECT_EQ(region->offset, c.expected->offset);
  }
}

// A null output rectangle matches nothing, and neither does an empty list.
TEST(RegionOnOutput, FindsNothingBeforeTheOutputsArePlaced) {
  EXPECT_FALSE(RegionOnOutput(QRect(0, 0, 100, 100), {QRect()}));
  EXPECT_FALSE(RegionOnOutput(QRect(0, 0, 100, 100), {}));
}

}  // namespace
