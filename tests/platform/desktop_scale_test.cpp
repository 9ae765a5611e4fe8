/*
 * Checks that ScaleFromXResources reads Xft.dpi and divides it by 96, so 192 gives 2 and 144 gives
 * 1.5. A missing, non-numeric, wrongly named, too small or too large value gives 1.
 */
#include "platform/desktop_scale.h"

#include <gtest/gtest.h>

namespace {

TEST(DesktopScale, ComesFromTheXftDpiOfTheDesktopsXResources) {
  const struct {
    const char* resources;
    double scale;
  } cases[] = {
      {"Xft.dpi:\t192\nXft.antialias:\t1\n", 2},
      {"Xcursor.size:\t48\nXft.dpi: 144\n", 1.5},
      {"Xft.dpi:\t96\n", 1},
      // Nothing said, or nothing a desktop would mean.
      {"", 1},
      {"Xft.antialias:\t1\n", 1},
      {"Xft.dpi:\tlarge\n", 1},
      {"Xft.dpi:\t72\n", 1},
      {"Xft.dpi:\t9600\n", 1},
      {"Xft.dpiExtra:\t192\n", 1},
  };
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(ScaleFromXResources(c.resources), c.scale) << c.resources;
  }
}

}  // namespace
