/*
 * Converts between physical pixels of the virtual screen and Qt's per-screen logical coordinates,
 * and copies physical rectangles from real screens or from a fixed desktop image. QtScreenSource
 * first tries X shared memory for a rectangle lying inside one screen, opening the grabber only on
 * the first attempt. Otherwise it grabs each touched screen through QScreen::grabWindow, using
 * ScreenLocalLogicalRect and OffsetInGrab to cut the exact physical part, and places the pieces on
 * a black canvas.
 */
#include "platform/screen_source.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <cmath>

#include "platform/x_shm_grabber.h"

namespace {


// Copies `source` into `target` with its top-left pixel at `at`; what falls outside is dropped.
void Place(QImage& target, const QImage& source, const QPoint& at) {
  QPainter painter(&target);
  // Source mode replaces the target's pixels instead of blending over them.
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  painter.drawImage(at, source);
}

}  // namespace

QImage BlackImage(const QSize& size) {
  QImage image(size, QImage::Format_RGB32);
  image.fill(Qt::black);
  return image;
}

QRect PhysicalScreenRect(const QRect& logicalGeometry, qreal devicePixelRatio) {
  // A screen at logical (1920,0) of 960x540 with ratio 2 becomes (1920,0) of 1920x1080.
  return {logicalGeometry.topLeft(),
          QSize(static_cast<int>(std::lround(logicalGeometry.width() * devicePixelRatio)),
                static_cast<int>(std::lround(logicalGeometry.height() * devicePixelRatio)))};
}

QPoint LogicalPointOnScreen(const QPoint& physical, const QRect& logicalGeometry,
                            qreal devicePixelRatio) {
  const QPoint offset = physical - logicalGeometry.topLeft();
  // Physical (2500,100) on a screen at (1920,0), ratio 2: offset (580,100) becomes (290,50),
  // giving (2210,50).
  return logicalGeometry.topLeft() +
         QPoint(static_cast<int>(std::floor(offset.x() / devicePixelRatio)),
                static_cast<int>(std::floor(offset.y() / devicePixelRatio)));
}

QPoint LogicalFromPhysical(const QPoint& physical) {
  QScreen* chosen = QGuiApplication::primaryScreen();
  // The last screen containing the point wins; with no screens at all the point comes back
  // unchanged.
  for (QScreen* screen : QGuiApplication::screens()) {
    if (PhysicalScreenRect(screen->geometry(), screen->devicePixelRatio()).contains(physical)) {
      chosen = screen;
    }
  }
  if (chosen == nullptr) return physical;
  return LogicalPointOnScreen(physical, chosen->geometry(), chosen->devicePixelRatio());
}

QRect ScreenLocalLogicalRect(const QRect& physicalPart, const QRect& logicalGeometry,
                             qreal devicePixelRatio) {
  const QPoint from = physicalPart.topLeft() - logicalGeometry.topLeft();
  const QPoint to = from + QPoint(physicalPart.width(), physicalPart.height());
  // Start is floored and end ceiled so every physical pixel is covered: part (1921,0) 3x1 on a
  // screen at (1920,0), ratio 2, gives local (0,0) 2x1.
  const int left = static_cast<int>(std::floor(from.x() / devicePixelRatio));
  const int top = static_cast<int>(std::floor(from.y() / devicePixelRatio));
  const int right = static_cast<int>(std::ceil(to.x() / devicePixelRatio));
  const int bottom = static_cast<int>(std::ceil(to.y() / devicePixelRatio));
  return {left, top, right - left, bottom - top};
}

QPoint OffsetInGrab(const QRect& physicalPart, const QRect& localLogical,
                    const QRect& logicalGeometry, qreal devicePixelRatio) {
  // In that example the grab starts at physical 0, so the part starts at (1,0) inside it.
  const QPoint grabStart(static_cast<int>(std::lround(localLogical.x() * devicePixelRatio)),
                         static_cast<int>(std::lround(localLogical.y() * devicePixelRatio)));
  return physicalPart.topLeft() - logicalGeometry.topLeft() - grabStart;
}

QtScreenSource::QtScreenSource() = default;
QtScreenSource::~QtScreenSource() = default;

QImage QtScreenSource::GrabThroughSharedMemory(const QRect& physicalRect) {
  if (QGuiApplication::platformName() != QStringLiteral("xcb")) return {};
  // A failed open is remembered too, so later grabs go straight to grabWindow.
  if (!shmTried_) {
    shmTried_ = true;
    shm_ = XShmGrabber::Open();
  }
  if (!shm_) return {};
  // X's root window holds every screen at its physical place; what lies between screens is not
  // guaranteed black, so only a rectangle inside one screen is taken from it.
  for (QScreen* screen : QGuiApplication::screens()) {
    // The whole rectangle has to lie within one screen, not merely touch it.
    if (PhysicalScreenRect(screen->geometry(), screen->devicePixelRatio()).contains(physicalRect)) {
      return shm_->Grab(physicalRect);
    }
  }
  return {};
}

QImage QtScreenSource::Grab(const QRect& physicalRect) {
  const QList<QScreen*> screens = QGuiApplication::screens();
  if (screens.isEmpty()) return {};
  if (QImage shared = GrabThroughSharedMemory(physicalRect); !shared.isNull()) return shared;
  // A fresh full-monitor image costs as much again as the copy itself (its pages are new), so a
  // rectangle on one screen is handed over as grabbed, without a black canvas to place it on.
  QImage result;
  for (QScreen* screen : screens) {
    const QRect logical = screen->geometry();
    const qreal ratio = screen->devicePixelRatio();
    const QRect part = physicalRect.intersected(PhysicalScreenRect(logical, ratio));
    if (part.isEmpty()) continue;
    const QRect local = ScreenLocalLogicalRect(part, logical, ratio);
    QImage grabbed =
        screen->grabWindow(0, local.x(), local.y(), local.width(), local.height()).toImage();
    // A failed grab leaves that part black.
    if (grabbed.isNull()) continue;
    grabbed.setDevicePixelRatio(1);  // we place native pixels one to one
    const QRect piece(OffsetInGrab(part, local, logical, ratio), part.size());
    // When a single grab covers exactly the request, it is returned with no canvas at all.
    if (result.isNull() && part == physicalRect && piece == grabbed.rect()) {
      return grabbed.convertToFormat(QImage::Format_RGB32);
    }
    // The canvas is made only when a first piece needs placing.
    if (result.isNull()) result = BlackImage(physicalRect.size());
    Place(result, grabbed.copy(piece).convertToFormat(QImage::Format_RGB32),
          part.topLeft() - physicalRect.topLeft());
  }
  return result.isNull() ? BlackImage(physicalRect.size()) : result;
}

ImageScreenSource::ImageScreenSource(QImage desktop, QPoint origin)
    : desktop_(desktop.isNull() ? QImage() : desktop.convertToFormat(QImage::Format_RGB32)),
      origin_(origin) {}

QImage ImageScreenSource::Grab(const QRect& physicalRect) {
  if (desktop_.isNull()) return {};
  QImage result = BlackImage(physicalRect.size());
  // With origin (0,0) and a rectangle at (100,50), the desktop is drawn at (-100,-50), so its
  // pixel (100,50) lands on the result's top-left.
  Place(result, desktop_, origin_ - physicalRect.topLeft());
  return result;
}
