/*
 * Checks the tuner preview from the outside: whether the overlay is judged to cover the band,
 * which pixels DrawTunerPreview paints yellow or cyan, which part of the desktop it copies and at
 * what scale, and that extreme values leave the copied monitor untouched. Each case builds its
 * values with Band and reads the results only through the preview functions.
 */
#include "tuning/tuner_preview.h"

#include <gtest/gtest.h>

#include <limits>

#include "platform/screen_source.h"
#include "support/qt_printers.h"

namespace {

constexpr QRgb kYellow = qRgb(255, 255, 0);
constexpr QRgb kCyan = qRgb(0, 255, 255);

// Sets only the four band fields the cases vary and leaves every other TunerValues field at its
// default.
TunerValues Band(int top, int lineHeight, int width, int outlineHeight) {
  TunerValues values;
  values.top = top;
  values.lineHeight = lineHeight;
  values.width = width;
  values.outlineHeight = outlineHeight;
  return values;
}

TEST(TunerPreviewTest, TellsWhenTheOverlayCoversEitherBand) {
  struct Case {
    const char* name;
    TunerValues values;
    int overlayTop;
    bool covered;
  };
  // With top 900 and line height 31 the one-line band spans rows 900 to 930, and the 62-row
  // outline spans 900 to 961. An overlay starting at 962 is therefore just clear, while 920 and
  // 950 fall inside. A line height of -5 is expected to act as 10 rows, so row 909 is still
  // covered.
  const Case cases[] = {
      {"overlay above the band", Band(900, 31, 800, 62), 700, false},
      {"overlay right below the two-line band", Band(900, 31, 800, 62), 962, false},
      {"overlay on the one-line band", Band(900, 31, 800, 62), 920, true},
      {"overlay on the second line only", Band(900, 31, 800, 62), 950, true},
      {"one-line band raised to 10 rows", Band(900, -5, 800, 0), 909, true},
      {"narrow band under the overlay's middle", Band(600, 31, 20, 62), 590, true},
  };
  // The name is streamed into each failure message so that a failing case can be told apart from
  // the others.
  for (const Case& test : cases) {
    EXPECT_EQ(OverlayCoversBand(TunerPreviewGeometry(test.values, 1920, test.overlayTop)),
              test.covered)
        << test.name;
  }
}

// The band is 200 wide, its top is at row 100 and its outline is 50 rows high, centred on a
// 740-wide monitor with the overlay top at row 300.
TEST(TunerPreviewTest, OutlinesTheBandInYellowAndTheOverlayInCyan) {
  // 740 x 370 needs no scaling, so the drawn pixels can be checked one by one.
  QImage desktop(740, 370, QImage::Format_RGB32);
  desktop.fill(Qt::black);
  ImageScreenSource screen(desktop);
  const QImage picture =
      DrawTunerPreview(screen, 0, Monitor{0, 0, 740, 370}, Band(100, 31, 200, 50), 300);
  ASSERT_EQ(picture.size(), QSize(740, 370));
  // x0 = 740 / 2 - 200 / 2 = 270: from the band's top-left pixel, just outside right and bottom.
  for (const QPoint point : {QPoint(270, 100), QPoint(469, 100), QPoint(270, 150), QPoint(469, 150),
                             QPoint(270, 149), QPoint(470, 100), QPoint(470, 149)}) {
    EXPECT_EQ(picture.pixel(point), kYellow) << point.x() << "," << point.y();
  }
  // The outer corner just past both edges, the first pixel inside the outline and the pixel left
  // of it must stay unpainted.
  for (const QPoint point : {QPoint(470, 150), QPoint(271, 101), QPoint(269, 100)}) {
    EXPECT_NE(picture.pixel(point), kYellow) << point.x() << "," << point.y();
  }
  // The overlay, 1000 wide and centred, is wider than this monitor: its top edge spans it.
  EXPECT_EQ(picture.pixel(0, 300), kCyan);
  EXPECT_EQ(picture.pixel(739, 300), kCyan);
  // The bottom row at 369 keeps the desktop's black, so nothing of the overlay is drawn there.
  EXPECT_EQ(picture.pixel(5, 369), qRgb(0, 0, 0));
}

// The left monitor is red and the right one blue, so the colour at one pixel shows which half was
// copied.
TEST(TunerPreviewTest, CopiesTheMonitorFromTheLastCheckedLeftEdgeAndScalesItTo370Rows) {
  QImage desktop(3840, 1080, QImage::Format_RGB32);
  desktop.fill(Qt::red);
  for (int y = 0; y < desktop.height(); ++y) {
    for (int x = 1920; x < desktop.width(); ++x) desktop.setPixel(x, y, qRgb(0, 0, 255));
  }
  ImageScreenSource screen(desktop);
  const Monitor second{1920, 0, 1920, 1080};
  // Before the first check the left edge is 0, whichever monitor is chosen.
  const QImage beforeCheck = DrawTunerPreview(screen, 0, second, Band(0, 31, 10, 10), 0);
  const QImage afterCheck = DrawTunerPreview(screen, 1920, second, Band(0, 31, 10, 10), 0);
  // Scaling to 370 rows keeps the aspect ratio: 1920 × 370 / 1080 = 657.8, which rounds to 658
  // columns.
  EXPECT_EQ(beforeCheck.size(), QSize(658, 370));
  EXPECT_EQ(beforeCheck.pixel(300, 200), qRgb(255, 0, 0));
  EXPECT_EQ(afterCheck.pixel(300, 200), qRgb(0, 0, 255));
}

// Six draws mix the largest and smallest int for every band field and for the overlay top; none
// may change the picture size or paint inside it.
TEST(TunerPreviewTest, ValuesFarBeyondTheMonitorDrawTheMonitorAsItIs) {
  constexpr int kMax = std::numeric_limits<int>::max();
  constexpr int kMin = std::numeric_limits<int>::min();
  QImage desktop(740, 370, QImage::Format_RGB32);
  desktop.fill(Qt::black);
  ImageScreenSource screen(desktop);
  for (const TunerValues& values :
       {Band(kMax, kMax, kMax, kMax), Band(kMin, kMax, kMin, kMax), Band(kMin, kMin, kMax, kMin)}) {
    for (const int overlayTop : {kMax, kMin}) {
      const QImage picture =
          DrawTunerPreview(screen, 0, Monitor{0, 0, 740, 370}, values, overlayTop);
      ASSERT_EQ(picture.size(), QSize(740, 370));
      // Only the overlay's top edge, if any, reaches the picture; the band lies outside it.
      EXPECT_EQ(picture.pixel(370, 100), qRgb(0, 0, 0));
    }
  }
}

}  // namespace
