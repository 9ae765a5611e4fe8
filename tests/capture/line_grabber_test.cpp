/*
 * Checks how capture bands are placed on a monitor, clipped to it, grabbed from a screen source
 * and scaled into 31-row strips. CaptureBand or TunerBand gives a band, ClipBand narrows it to the
 * monitor, and GrabLines returns the band image, one or two strips and the band width.
 * ScaleToHeight resizes an image in place. Each grab reads a desktop whose pixels encode their own
 * coordinates, so every expected pixel names the desktop point it must come from, and black marks
 * fill from no screen.
 */
#include "capture/line_grabber.h"

#include <gtest/gtest.h>

#include <limits>

#include "capture/strip_cleaner.h"
#include "platform/screen_source.h"
#include "support/qt_printers.h"

namespace {

// A desktop whose pixel (x, y) has red = x % 251, green = y % 251 and blue 200, so every copied
// pixel tells where it came from and none is black.
QImage CoordinateDesktop(int width, int height) {
  QImage desktop(width, height, QImage::Format_RGB32);
  for (int y = 0; y < height; ++y) {
    // Blue 200 keeps every pixel off pure black, so black in a grab can only be fill.
    for (int x = 0; x < width; ++x) desktop.setPixel(x, y, qRgb(x % 251, y % 251, 200));
  }
  return desktop;
}

// The new width is width / height times target, worked in float and rounded half to even. The
// image is resized in place and the width returned. An image of 9 columns is left as it is, while
// 10 / 40 x 31 = 7.75 still narrows a 10-column image to 8.
TEST(ScaleToHeight, SizesFollowSinglePrecisionRatioRoundedHalfToEven) {
  struct Case {
    int width, height, target, expectedWidth, expectedHeight;
  };
  const Case cases[] = {
      {1200, 40, 31, 930, 31},                          // ratio 30.0
      {648, 31, 100, 2090, 100},                        // 20.903226 x 100 = 2090.32
      {1200, 62, 31, 600, 31},   {43, 2, 31, 666, 31},  // 666.5 rounds to the even 666
      {45, 2, 31, 698, 31},                             // 697.5 rounds to the even 698
      {9, 40, 31, 9, 40},                               // narrower than 10: left alone
      {10, 40, 31, 8, 31},
  };
  for (const Case& c : cases) {
    QImage image(c.width, c.height, QImage::Format_RGB32);
    image.fill(Qt::gray);
    const int width = ScaleToHeight(image, c.target);
    EXPECT_EQ(width, c.expectedWidth) << c.width << "x" << c.height;
    EXPECT_EQ(image.size(), QSize(c.expectedWidth, c.expectedHeight)) << c.width << "x" << c.height;
    EXPECT_EQ(image.format(), QImage::Format_RGB32);
  }
}

// Off the monitor a band keeps its own x and y and drops to 0 x 0. A band past the bottom keeps
// 1440 - 1430 = 10 rows. Corners at int's limits check that the far edges come out right even
// where adding size to corner would not fit in an int.
TEST(BandGeometry, ClippedToTheMonitorWithoutOverflow) {
  constexpr int kMax = std::numeric_limits<int>::max();
  constexpr int kMin = std::numeric_limits<int>::min();
  const QRect monitor(1920, 0, 2560, 1440);
  const struct {
    Band band;
    Band expected;
  } cases[] = {
      {{2000, 100, 800, 31}, {2000, 100, 800, 31}},
      {{1000, 100, 4000, 31}, {1920, 100, 2560, 31}},
      {{2000, 1430, 800, 31}, {2000, 1430, 800, 10}},
      {{kMax, kMax, kMax, kMax}, {kMax, kMax, 0, 0}},
      {{kMin, kMin, kMax, kMax}, {kMin, kMin, 0, 0}},
      {{-10, -10, kMax, kMax}, {1920, 0, 2560, 1440}},
      {{2000, 100, -5, 31}, {2000, 100, 0, 0}},
  };
  for (const auto& c : cases) {
    const Band band = ClipBand(c.band, monitor);
    EXPECT_EQ(band.x, c.expected.x) << c.band.x << "," << c.band.y;
    EXPECT_EQ(band.y, c.expected.y) << c.band.x << "," << c.band.y;
    EXPECT_EQ(band.width, c.expected.width) << c.band.x << "," << c.band.y;
    EXPECT_EQ(band.height, c.expected.height) << c.band.x << "," << c.band.y;
  }
}

// CaptureBand puts x at monitorLeft + (monitorWidth - width) / 2 rounded down, so 1921 - 1201
// gives 360 just as 1920 - 1200 does. TunerBand takes the height before the width and raises
// either below 10 to 10, so width 3 centres at (1920 - 10) / 2 = 955.
TEST(BandGeometry, CentredOnTheMonitorWithHalvesRoundedDown) {
  struct Case {
    Band band;
    Band expected;
  };
  const Case cases[] = {
      {CaptureBand(900, 1200, 40, 0, 1920), {360, 900, 1200, 40}},
      {CaptureBand(900, 1201, 31, 0, 1921), {360, 900, 1201, 31}},
      {CaptureBand(700, 1200, 31, -1280, 1280), {-1240, 700, 1200, 31}},
      {CaptureBand(700, 1200, 62, 1920, 2560), {2600, 700, 1200, 62}},
      {TunerBand(800, -1, 600, 0, 1920), {660, 800, 600, 10}},
      {TunerBand(800, 31, 3, 0, 1920), {955, 800, 10, 31}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.band.x, c.expected.x);
    EXPECT_EQ(c.band.y, c.expected.y);
    EXPECT_EQ(c.band.width, c.expected.width);
    EXPECT_EQ(c.band.height, c.expected.height);
  }
}

// A 31-row band is copied as it is: strip1 starts at x = (1920 - 1200) / 2 = 360, y = 900, and
// one-line mode cuts no second strip.
TEST(GrabLines, OneLineBandOf31RowsIsCopiedUnscaled) {
  ImageScreenSource screen(CoordinateDesktop(1920, 1080));
  const auto lines = GrabLines(screen, CaptureBand(900, 1200, 31, 0, 1920), true, 25);
  ASSERT_TRUE(lines.has_value());
  EXPECT_EQ(lines->bandWidth, 1200);
  ASSERT_EQ(lines->strip1.size(), QSize(1200, 31));
  EXPECT_EQ(lines->strip1.format(), QImage::Format_RGB32);
  EXPECT_EQ(lines->strip1.pixel(0, 0), qRgb(360 % 251, 900 % 251, 200));
  EXPECT_EQ(lines->strip1.pixel(1199, 30), qRgb(1559 % 251, 930 % 251, 200));
  EXPECT_TRUE(lines->strip2.isNull());
}

// Other heights follow the ScaleToHeight rule: 1200 x 62 gives 600, and the tuner's 100 x 10 band
// gives 310. At 8 columns nothing is scaled and only the top 31 rows are kept. In each case
// bandWidth reports the width after scaling.
TEST(GrabLines, OneLineBandIsScaledTo31Rows) {
  struct Case {
    Band band;
    QSize strip;
  };
  const Case cases[] = {
      {CaptureBand(900, 1200, 62, 0, 1920), {600, 31}},
      {CaptureBand(900, 1200, 40, 0, 1920), {930, 31}},
      {TunerBand(900, -1, 100, 0, 1920), {310, 31}},  // raised to 10 rows, then scaled
      {CaptureBand(900, 8, 40, 0, 1920), {8, 31}},    // too narrow to scale: top 31 rows
  };
  ImageScreenSource screen(CoordinateDesktop(1920, 1080));
  for (const Case& c : cases) {
    const auto lines = GrabLines(screen, c.band, true, 0);
    ASSERT_TRUE(lines.has_value());
    EXPECT_EQ(lines->strip1.size(), c.strip);
    EXPECT_EQ(lines->bandWidth, c.strip.width());
  }
}

// A band clipped away still returns a strip, black at its corner, with band width 1, in both
// modes.
TEST(GrabLines, ABandClippedAwayGivesBlackStripsWithoutACopy) {
  constexpr int kMax = std::numeric_limits<int>::max();
  constexpr int kMin = std::numeric_limits<int>::min();
  ImageScreenSource screen(CoordinateDesktop(1920, 1080));
  const QRect monitor(0, 0, 1920, 1080);
  for (const Band& band :
       {Band{kMax, kMax, kMax, kMax}, Band{kMin, kMin, 0, 0}, Band{kMax, 900, 0, 31}}) {
    for (const bool oneLine : {true, false}) {
      const auto lines = GrabLines(screen, ClipBand(band, monitor), oneLine, kMin);
      ASSERT_TRUE(lines.has_value());
      EXPECT_EQ(lines->strip1.pixel(0, 0), qRgb(0, 0, 0));
      EXPECT_EQ(lines->bandWidth, 1);
    }
  }
}

// The band keeps its 200 x 50 size. strip2 starts 25 rows into it, so its rows 0..24 copy desktop
// rows 525..549, and rows 25..30 lie below the band and are black.
TEST(GrabLines, TwoLinesCutTheSecondStripAtTheOffsetWithBlackRowsBelowTheBand) {
  ImageScreenSource screen(CoordinateDesktop(1920, 1080));
  const auto lines = GrabLines(screen, CaptureBand(500, 200, 50, 0, 1920), false, 25);
  ASSERT_TRUE(lines.has_value());
  EXPECT_EQ(lines->band.size(), QSize(200, 50));  // not scaled
  EXPECT_EQ(lines->bandWidth, 200);
  ASSERT_EQ(lines->strip2.size(), QSize(200, 31));
  EXPECT_EQ(lines->strip1.pixel(10, 30), qRgb((860 + 10) % 251, 530 % 251, 200));
  for (int y = 0; y < 25; ++y) {
    EXPECT_EQ(lines->strip2.pixel(10, y), qRgb((860 + 10) % 251, (525 + y) % 251, 200));
  }
  for (int y = 25; y < 31; ++y) EXPECT_EQ(lines->strip2.pixel(10, y), qRgb(0, 0, 0)) << y;
}

// The band's x is -1280 + 40 = -1240, desktop column 40. Only rows 1010..1023 exist, so strip row
// 14 is black.
TEST(GrabLines, MonitorLeftOfThePrimaryGivesANegativeBand) {
  // The left monitor's desktop starts at x = -1280; outside every screen the copy is black.
  ImageScreenSource screen(CoordinateDesktop(1280, 1024), QPoint(-1280, 0));
  const auto lines = GrabLines(screen, CaptureBand(1010, 1200, 31, -1280, 1280), true, 0);
  ASSERT_TRUE(lines.has_value());
  EXPECT_EQ(lines->strip1.pixel(0, 0), qRgb(40 % 251, 1010 % 251, 200));
  EXPECT_EQ(lines->strip1.pixel(0, 13), qRgb(40 % 251, 1023 % 251, 200));
  EXPECT_EQ(lines->strip1.pixel(0, 14), qRgb(0, 0, 0));
}

// A source without an image makes GrabLines fail. Bands of zero or negative size still return
// strips, yet even on an all-white screen the cleaner finds no line in them.
TEST(GrabLines, NoScreenFailsAndABandWithoutSizeYieldsNothingTheCleaningAccepts) {
  ImageScreenSource noScreen{QImage()};
  EXPECT_FALSE(GrabLines(noScreen, CaptureBand(900, 1200, 31, 0, 1920), true, 0).has_value());

  QImage white(1920, 1080, QImage::Format_RGB32);
  white.fill(Qt::white);
  ImageScreenSource screen(white);
  for (const Band& band : {CaptureBand(900, 0, 31, 0, 1920), CaptureBand(900, 1200, 0, 0, 1920),
                           CaptureBand(900, -5, -5, 0, 1920)}) {
    for (bool oneLine : {true, false}) {
      auto lines = GrabLines(screen, band, oneLine, 25);
      ASSERT_TRUE(lines.has_value());
      EXPECT_FALSE(CleanLineStrip(lines->strip1, kBrightThreshold, lines->bandWidth, {5, 15, 25}));
    }
  }
}

}  // namespace
