/*
 * Checks how logical and physical pixels of a monitor convert, and how the image-backed screen
 * source copies from a desktop placed at a chosen origin.
 */
#include "platform/screen_source.h"

#include <gtest/gtest.h>

#include "support/qt_printers.h"

namespace {

TEST(ScreenGeometry, ScaleFactorTwoKeepsTheCornerAndDoublesTheSize) {
  const QRect logical(1920, 0, 960, 540);
  EXPECT_EQ(PhysicalScreenRect(logical, 2.0), QRect(1920, 0, 1920, 1080));
  EXPECT_EQ(PhysicalScreenRect(QRect(-1280, 0, 1280, 1024), 1.0), QRect(-1280, 0, 1280, 1024));

  // A band 80 physical pixels right of the screen's corner, starting on an odd row.
  const QRect part(2000, 101, 300, 31);
  // The physical offset is halved with rows rounded outward: row 101 gives 50 and the bottom edge
  // 132 gives 66. The grab covers physical rows 100..131, and OffsetInGrab reports that the part
  // starts one row into it.
  const QRect local = ScreenLocalLogicalRect(part, logical, 2.0);
  EXPECT_EQ(local, QRect(40, 50, 150, 16));  // covers physical rows 100 to 131
  EXPECT_EQ(OffsetInGrab(part, local, logical, 2.0), QPoint(0, 1));

  const QRect plain =
      ScreenLocalLogicalRect(QRect(-1000, 10, 300, 31), QRect(-1280, 0, 1280, 1024), 1.0);
  EXPECT_EQ(plain, QRect(280, 10, 300, 31));
  EXPECT_EQ(OffsetInGrab(QRect(-1000, 10, 300, 31), plain, QRect(-1280, 0, 1280, 1024), 1.0),
            QPoint(0, 0));

  // Windows are placed in logical coordinates: the overlay's physical corner maps back.
  EXPECT_EQ(LogicalPointOnScreen(QPoint(2380, 756), logical, 2.0), QPoint(2150, 378));
  EXPECT_EQ(LogicalPointOnScreen(QPoint(-780, 700), QRect(-1280, 0, 1280, 1024), 1.0),
            QPoint(-780, 700));
}

TEST(ImageScreenSource, CopiesTheDesktopAtItsOriginAndBlackElsewhere) {
  QImage desktop(100, 50, QImage::Format_ARGB32);
  desktop.fill(qRgb(10, 20, 30));
  // The desktop spans x -100..-1 and y 0..49, so (19, 9) is its last pixel and one step right or
  // down is black. The ARGB desktop is returned as RGB32.
  ImageScreenSource screen(desktop, QPoint(-100, 0));
  const QImage grab = screen.Grab(QRect(-20, 40, 40, 20));
  ASSERT_EQ(grab.size(), QSize(40, 20));
  EXPECT_EQ(grab.format(), QImage::Format_RGB32);
  EXPECT_EQ(grab.pixel(19, 9), qRgb(10, 20, 30));
  EXPECT_EQ(grab.pixel(20, 9), qRgb(0, 0, 0));
  EXPECT_EQ(grab.pixel(19, 10), qRgb(0, 0, 0));

  ImageScreenSource none{QImage()};
  EXPECT_TRUE(none.Grab(QRect(0, 0, 10, 10)).isNull());
}

}  // namespace
