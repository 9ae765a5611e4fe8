/*
 * Checks that CutBand takes the band out of a captured frame, given the desktop rectangle that
 * frame shows, scales it to the band's logical size and paints black any part of the band outside
 * that rectangle. It also checks that BlackImage has the same format as a copy.
 */
#include "platform/screencast_band.h"
#include "platform/screen_source.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QPainter>

namespace {

// A frame of `size`, grey, with the band's picture (red) at `red` in the frame's pixels.
QImage Frame(const QSize& size, const QRect& red) {
  QImage frame(size, QImage::Format_RGB32);
  frame.fill(Qt::gray);
  // The painter is a temporary, so it finishes painting before the frame is returned.
  QPainter(&frame).fillRect(red, Qt::red);
  return frame;
}

TEST(CutBand, TheBandIsCutWhereTheSourceLiesOnTheDesktopAndScaledToItsSize) {
  const QRect band(100, 880, 400, 60);
  const struct {
    const char* what;
    QSize frame;
    QRect source;
    QRect redInFrame;
    // Columns of the cut band that lie outside the source, black.
    int blackFromX;
  } cases[] = {
      {"the first monitor", {1920, 1080}, {0, 0, 1920, 1080}, {100, 880, 400, 60}, 400},
      {"a monitor the band is not on", {1920, 1080}, {-1820, 0, 1920, 1080}, {0, 0, 0, 0}, 0},
      {"a second monitor lower down", {1280, 1024}, {0, 56, 1280, 1024}, {100, 824, 400, 60}, 400},
      {"a monitor scaled twice", {3840, 2160}, {0, 0, 1920, 1080}, {200, 1760, 800, 120}, 400},
      {"a monitor the band leaves",
       {1920, 1080},
       {-1720, 0, 1920, 1080},
       {1820, 880, 100, 60},
       100},
      {"an area recorded around the band", {420, 80}, {90, 870, 420, 80}, {10, 10, 400, 60}, 400},
  };
  // Worked numbers: on the monitor scaled twice, the 3840x2160 frame shows 1920x1080 of desktop,
  // so the band's 400x60 at (100,880) is 800x120 at (200,1760) in the frame. When the source ends
  // at x 200, only band columns 0..99 lie on it, and columns 100..399 come out black.
  for (const auto& c : cases) {
    const QImage cut = CutBand(Frame(c.frame, c.redInFrame), c.source, band);
    ASSERT_EQ(cut.size(), band.size()) << c.what;
    EXPECT_EQ(cut.format(), QImage::Format_RGB32) << c.what;
    // Every edge of the band's picture, no grey of the frame around it.
    for (const QPoint corner :
         {QPoint(0, 0), QPoint(0, 59), QPoint(c.blackFromX - 1, 0), QPoint(c.blackFromX - 1, 59)}) {
      // With no red column at all, the corners would fall at x -1, so the red check is skipped.
      if (c.blackFromX == 0) break;
      EXPECT_EQ(cut.pixelColor(corner), QColor(Qt::red))
          << c.what << " at " << corner.x() << "," << corner.y();
    }
    // Only when some columns lie outside the source are the first black column and the last column
    // checked, in the middle row.
    if (c.blackFromX < band.width()) {
      EXPECT_EQ(cut.pixelColor(c.blackFromX, 30), QColor(Qt::black)) << c.what;
      EXPECT_EQ(cut.pixelColor(band.width() - 1, 30), QColor(Qt::black)) << c.what;
    }
  }
}

TEST(BlackImage, IsBlackInTheScreenCopysFormat) {
  const QImage black = BlackImage({40, 8});
  EXPECT_EQ(black.size(), QSize(40, 8));
  EXPECT_EQ(black.format(), QImage::Format_RGB32);
  EXPECT_EQ(black.pixelColor(39, 7), QColor(Qt::black));
}

}  // namespace
