#include "overlay/overlay_window.h"

#include <QBitmap>
#include <QMouseEvent>
#include <QPainter>
#include <QRegion>
#include <QTransform>
#include <QWindow>

#include "overlay/subtitle_renderer.h"

namespace {

// The region of all pixels that are not fully transparent. Setting it as the window's mask makes
// the window system route clicks on transparent pixels to the window below, also where no
// compositor honours the alpha channel.
QRegion VisibleRegion(const QImage& image) {
  const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
  QImage bits(argb.size(), QImage::Format_MonoLSB);
  bits.setColorTable({QColor(Qt::white).rgb(), QColor(Qt::black).rgb()});
  bits.fill(0);
  for (int y = 0; y < argb.height(); ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
    for (int x = 0; x < argb.width(); ++x) {
      if (qAlpha(row[x]) != 0) bits.setPixel(x, y, 1);
    }
  }
  return QRegion(QBitmap::fromImage(bits));
}

}  // namespace

// On X the window manager leaves the overlay alone (override-redirect): one that places every
// new window itself, as tiling ones and those of Wayland desktops (through XWayland) do, would
// otherwise move and resize it. Such a window is stacked only by us, so it is raised whenever a
// picture is shown.
OverlayWindow::OverlayWindow()
    : QWidget(nullptr, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool |
                           Qt::WindowDoesNotAcceptFocus | Qt::X11BypassWindowManagerHint) {
  setObjectName("overlay");
  setAttribute(Qt::WA_TranslucentBackground);
  setAttribute(Qt::WA_ShowWithoutActivating);
  resize(kOverlayWidth, kOverlayHeight);
}

void OverlayWindow::ShowLayeredImage(const QImage& image, bool perPixelAlpha) {
  // The picture is made in physical pixels; on a scaled screen it still covers as many.
  const qreal ratio = devicePixelRatioF();
  if (perPixelAlpha) {
    image_ = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    setMask(QTransform::fromScale(1 / ratio, 1 / ratio).map(VisibleRegion(image_)));
  } else {
    image_ = image.convertToFormat(QImage::Format_RGB32)
                 .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    clearMask();
  }
  image_.setDevicePixelRatio(ratio);
  resize(image_.deviceIndependentSize().toSize());
  // The new mask is already set: painting before the event loop runs again sends the picture
  // with it, so the screen never shows the old picture through the new mask.
  repaint();
  raise();
}

void OverlayWindow::ResizePhysical(const QSize& size) {
  resize((QSizeF(size) / devicePixelRatioF()).toSize());
}

void OverlayWindow::StartSystemMove() {
  // A window manager does not move a window it leaves alone, even when it offers to.
  const bool managed = !windowFlags().testFlag(Qt::X11BypassWindowManagerHint);
  QWindow* window = windowHandle();
  if (managed && window && window->startSystemMove()) return;
  manualDrag_ = true;
  dragOffset_ = pressGlobalPos_ - pos();
}

void OverlayWindow::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // Replaces the translucent background instead of blending, so alpha reaches the compositor.
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  painter.fillRect(rect(), Qt::transparent);
  painter.drawImage(0, 0, image_);
}

void OverlayWindow::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  pressGlobalPos_ = event->globalPosition().toPoint();
  emit leftButtonPressed();
}

void OverlayWindow::mouseMoveEvent(QMouseEvent* event) {
  if (manualDrag_) move(event->globalPosition().toPoint() - dragOffset_);
}

void OverlayWindow::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !manualDrag_) return;
  manualDrag_ = false;
  emit dropped();
}
