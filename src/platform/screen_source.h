#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <memory>

// Seam over the screen copy: a test double is an image standing for the screen.
class ScreenSource {
 public:
  virtual ~ScreenSource() = default;
  // Copy of a rectangle of the virtual screen in physical pixels; pixels outside every screen are
  // black. Null image when there is no screen at all. Format_RGB32.
  virtual QImage Grab(const QRect& physicalRect) = 0;
  // Whether the copy holds whatever covers the rectangle, Varnolet's own windows included.
  virtual bool ReadsScreen() const { return true; }
  // A source that reads one window: the last grab found none, so it gave black.
  virtual bool WindowMissing() const { return false; }
  // A source that reads the screen through the desktop: the desktop offers no way to read it.
  virtual bool DesktopUnreadable() const { return false; }
  // The title of the window read, when the source reads one window.
  virtual QString WindowTitle() const { return {}; }
  // How far the band followed the window read, since it was first read (a windowed game moved).
  virtual QPoint BandShift() const { return {}; }
};

// What a copy of the screen gives where nothing can be read: Format_RGB32, black.
QImage BlackImage(const QSize& size);

// Qt keeps each screen's top-left corner in native pixels and divides only its size by the
// device pixel ratio, so the physical rectangle of a screen keeps its corner and scales its size.
QRect PhysicalScreenRect(const QRect& logicalGeometry, qreal devicePixelRatio);

// The smallest rectangle in the screen's own logical coordinates (relative to its top-left, as
// QScreen::grabWindow wants them) that covers `physicalPart`, a part of that screen.
QRect ScreenLocalLogicalRect(const QRect& physicalPart, const QRect& logicalGeometry,
                             qreal devicePixelRatio);

// Where `physicalPart` starts inside the native pixels grabbed for `localLogical` on that screen.
QPoint OffsetInGrab(const QRect& physicalPart, const QRect& localLogical,
                    const QRect& logicalGeometry, qreal devicePixelRatio);

// Where a physical point on the screen of that geometry lies in Qt's logical coordinates.
QPoint LogicalPointOnScreen(const QPoint& physical, const QRect& logicalGeometry,
                            qreal devicePixelRatio);

// A physical point of the virtual screen in Qt's logical coordinates, converted on the screen that
// holds it (the primary screen when none does). Windows are placed with this.
QPoint LogicalFromPhysical(const QPoint& physical);

class XShmGrabber;

// The real screens. On X a rectangle inside one screen comes through shared memory (the change
// check copies the band 30 times a second); otherwise through QScreen::grabWindow, one grab per
// screen the rectangle touches.
class QtScreenSource : public ScreenSource {
 public:
  QtScreenSource();
  ~QtScreenSource() override;
  QImage Grab(const QRect& physicalRect) override;

 private:
  QImage GrabThroughSharedMemory(const QRect& physicalRect);

  std::unique_ptr<XShmGrabber> shm_;
  bool shmTried_ = false;
};

// A desktop image whose top-left pixel lies at `origin` of the virtual screen.
class ImageScreenSource : public ScreenSource {
 public:
  explicit ImageScreenSource(QImage desktop, QPoint origin = {});
  QImage Grab(const QRect& physicalRect) override;

 private:
  QImage desktop_;
  QPoint origin_;
};
