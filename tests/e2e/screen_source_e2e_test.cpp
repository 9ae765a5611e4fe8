/*
 * Checks that QtScreenSource::Grab copies a screen rectangle into an RGB32 image of the requested
 * size, with black wherever the rectangle lies beyond the primary screen. A frameless window of
 * one known colour is placed so that its last column touches the screen's right edge. The test
 * waits until that colour is actually on screen, then grabs inside the patch, across the edge, and
 * wholly off the screen.
 */
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QWidget>

#include "platform/screen_source.h"
#include "support/qt_printers.h"

namespace {

constexpr QRgb kPatch = qRgb(200, 40, 120);

// A plain-coloured frameless window at the screen's right edge, where a rectangle can run off it.
class EdgePatch {
 public:
  explicit EdgePatch(const QRect& geometry) {
    window_.setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    window_.setAutoFillBackground(true);
    QPalette palette;
    palette.setColor(QPalette::Window, QColor(kPatch));
    window_.setPalette(palette);
    window_.setGeometry(geometry);
    window_.show();
  }
  bool Shown() {
    // Being exposed does not mean the colour is painted yet, so this polls a one-pixel grab in the
    // screen's last column at y 500, which lies inside a patch spanning y 450 to 549.
    return QTest::qWaitForWindowExposed(&window_) && QTest::qWaitFor([] {
             QtScreenSource screen;
             return screen
                        .Grab(
                            QRect(QGuiApplication::primaryScreen()->geometry().right(), 500, 1, 1))
                        .pixel(0, 0) == kPatch;
           });
  }

 private:
  QWidget window_;
};

TEST(QtScreenSourceEndToEnd, CopiesARectangleOnTheScreenAndBlackBeyondItsEdge) {
  const QRect screenRect = QGuiApplication::primaryScreen()->geometry();
  // right() is the last pixel column, so starting at right() - 99 with width 100 ends the patch
  // exactly at the edge: on a 1920-wide screen it spans columns 1820 to 1919.
  EdgePatch patch(QRect(screenRect.right() - 99, 450, 100, 100));
  ASSERT_TRUE(patch.Shown());
  QtScreenSource screen;

  const QImage inside = screen.Grab(QRect(screenRect.right() - 99, 450, 100, 100));
  ASSERT_EQ(inside.size(), QSize(100, 100));
  EXPECT_EQ(inside.format(), QImage::Format_RGB32);
  EXPECT_EQ(inside.pixel(0, 0), kPatch);
  EXPECT_EQ(inside.pixel(99, 99), kPatch);

  // Half on the screen, half beyond its right edge, where there is nothing to copy.
  const QImage across = screen.Grab(QRect(screenRect.right() - 49, 450, 100, 100));
  ASSERT_EQ(across.size(), QSize(100, 100));
  EXPECT_EQ(across.format(), QImage::Format_RGB32);
  // Starting at right() - 49, grab columns 0 to 49 are the patch's last 50 columns, and column 50
  // is the first one past the edge.
  EXPECT_EQ(across.pixel(49, 50), kPatch);
  EXPECT_EQ(across.pixel(50, 50), qRgb(0, 0, 0));
  EXPECT_EQ(across.pixel(99, 99), qRgb(0, 0, 0));

  const QImage offScreen = screen.Grab(QRect(screenRect.right() + 10, 0, 20, 20));
  ASSERT_EQ(offScreen.size(), QSize(20, 20));
  EXPECT_EQ(offScreen.pixel(10, 10), qRgb(0, 0, 0));
}

}  // namespace
