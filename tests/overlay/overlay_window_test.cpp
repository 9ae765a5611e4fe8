#include "overlay/overlay_window.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>

#include "support/qt_printers.h"

namespace {

// A picture with an opaque block, a barely visible pixel and transparency everywhere else.
QImage SamplePicture() {
  QImage picture(300, 40, QImage::Format_ARGB32);
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  painter.fillRect(QRect(100, 10, 50, 20), QColor(255, 255, 100));
  painter.end();
  picture.setPixel(5, 5, qRgba(0, 0, 0, 1));
  return picture;
}

TEST(OverlayWindowTest, PerPixelAlphaTakesSizeKeepsPositionAndMasksTransparentPixels) {
  OverlayWindow overlay;
  overlay.move(40, 60);
  const QImage picture = SamplePicture();
  overlay.ShowLayeredImage(picture, true);

  EXPECT_EQ(overlay.size(), picture.size());
  EXPECT_EQ(overlay.pos(), QPoint(40, 60));
  const QRegion mask = overlay.mask();
  for (int y = 0; y < picture.height(); ++y) {
    for (int x = 0; x < picture.width(); ++x) {
      ASSERT_EQ(mask.contains(QPoint(x, y)), qAlpha(picture.pixel(x, y)) != 0) << x << "," << y;
    }
  }
  EXPECT_EQ(overlay.shownImage().pixel(120, 20), qRgba(255, 255, 100, 255));
}

TEST(OverlayWindowTest, WithoutPerPixelAlphaThePictureIsOpaqueAndFullyClickable) {
  OverlayWindow overlay;
  overlay.ShowLayeredImage(SamplePicture(), true);
  QImage idle(1000, 80, QImage::Format_RGB32);
  idle.fill(QColor(10, 20, 30));
  overlay.ShowLayeredImage(idle, false);

  EXPECT_EQ(overlay.size(), QSize(1000, 80));
  EXPECT_TRUE(overlay.mask().isEmpty());
  EXPECT_EQ(overlay.shownImage().pixel(0, 0), qRgba(10, 20, 30, 255));

  overlay.ShowLayeredImage(SamplePicture(), false);
  EXPECT_EQ(qAlpha(overlay.shownImage().pixel(0, 0)), 255);
}

// The mask is set at once; the picture must be painted before control returns to the event loop,
// or the screen shows the old picture through the new mask for a moment.
TEST(OverlayWindowTest, AVisibleOverlayIsRepaintedWithItsMaskInOneStep) {
  OverlayWindow overlay;
  overlay.ShowLayeredImage(SamplePicture(), true);
  overlay.show();
  QCoreApplication::processEvents();
  struct PaintCounter : QObject {
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override {
      if (event->type() == QEvent::Paint) ++paints;
      return false;
    }
  } counter;
  overlay.installEventFilter(&counter);
  QImage next = SamplePicture();
  next.fill(QColor(0, 0, 0, 255));
  overlay.ShowLayeredImage(next, true);
  EXPECT_EQ(counter.paints, 1);
}

TEST(OverlayWindowTest, OnlyTheLeftButtonIsReported) {
  OverlayWindow overlay;
  QImage opaque(200, 50, QImage::Format_RGB32);
  opaque.fill(Qt::black);
  overlay.ShowLayeredImage(opaque, false);
  overlay.show();
  QSignalSpy pressed(&overlay, &OverlayWindow::leftButtonPressed);

  QTest::mouseClick(&overlay, Qt::RightButton, {}, QPoint(20, 20));
  EXPECT_EQ(pressed.count(), 0);
  QTest::mouseClick(&overlay, Qt::LeftButton, {}, QPoint(20, 20));
  EXPECT_EQ(pressed.count(), 1);
}

// Where the window system cannot move the window itself (offscreen, X without a window manager),
// the window follows the mouse until the button is released.
TEST(OverlayWindowTest, DragMovesTheWindowWithTheMouse) {
  OverlayWindow overlay;
  QImage opaque(200, 50, QImage::Format_RGB32);
  opaque.fill(Qt::black);
  overlay.ShowLayeredImage(opaque, false);
  overlay.move(100, 100);
  overlay.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&overlay));
  QObject::connect(&overlay, &OverlayWindow::leftButtonPressed, &overlay,
                   &OverlayWindow::StartSystemMove);
  const QPoint start = overlay.pos();

  QTest::mousePress(&overlay, Qt::LeftButton, {}, QPoint(20, 20));
  QTest::mouseMove(&overlay, QPoint(70, 40));
  QTest::mouseRelease(&overlay, Qt::LeftButton, {}, QPoint(70, 40));
  EXPECT_EQ(overlay.pos(), start + QPoint(50, 20));

  const QPoint released = overlay.pos();
  QTest::mouseMove(&overlay, QPoint(90, 45));
  EXPECT_EQ(overlay.pos(), released);
}

}  // namespace
