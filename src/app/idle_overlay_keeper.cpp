/*
 * Keeps the idle overlay off the program's own windows. An application-wide event filter sees
 * top-level windows being shown, hidden, moved or resized and queues a single Arrange. Arrange
 * looks for a free spot near the overlay's own place, or hides the overlay when there is none.
 * Outside idle, Arrange only puts the overlay back at its own place. hiddenHere_ records that this
 * class hid the overlay, so only then does it show it again.
 */
#include "app/idle_overlay_keeper.h"

#include <QApplication>
#include <QEvent>
#include <QScreen>
#include <QWidget>
#include <vector>

#include "overlay/idle_overlay_place.h"
#include "overlay/overlay_window.h"

IdleOverlayKeeper::IdleOverlayKeeper(OverlayWindow& overlay, std::function<QRect()> band)
    : overlay_(overlay), band_(std::move(band)) {
  qApp->installEventFilter(this);
  // A drag by the user becomes the new own place, so later arranging starts from there.
  connect(&overlay_, &OverlayWindow::dropped, this, [this] { place_ = overlay_.pos(); });
}

void IdleOverlayKeeper::SetPlace(const QPoint& place) {
  place_ = place;
  Arrange();
}

void IdleOverlayKeeper::SetIdle(bool idle) {
  idle_ = idle;
  Arrange();
}

bool IdleOverlayKeeper::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::Move:
    case QEvent::Resize:
      break;
    default:
      return false;
  }
  auto* window = qobject_cast<QWidget*>(watched);
  // arrangeQueued_ folds a burst of events into one Arrange, and the overlay's own events are
  // ignored so that its moves do not trigger more arranging.
  if (!idle_ || arrangeQueued_ || window == nullptr || !window->isWindow() || window == &overlay_) {
    return false;
  }
  // Once the events of this change are handled, so that every window stands where it will.
  arrangeQueued_ = true;
  QMetaObject::invokeMethod(
      this,
      [this] {
        arrangeQueued_ = false;
        Arrange();
      },
      Qt::QueuedConnection);
  // The filter never consumes an event; the watched window still handles it.
  return false;
}

void IdleOverlayKeeper::Arrange() {
  if (!idle_) {
    // Live translation shows and hides the overlay itself.
    overlay_.move(place_);
    hiddenHere_ = false;
    return;
  }
  std::vector<QRect> windows;
  for (const QWidget* window : QApplication::topLevelWidgets()) {
    if (window != &overlay_ && window->isVisible() && !window->isMinimized()) {
      windows.push_back(window->frameGeometry());
    }
  }
  const QScreen* screen = QGuiApplication::screenAt(place_);
  if (screen == nullptr) screen = overlay_.screen();
  // With no screen found, the area is just the wanted rectangle, so only that exact place can
  // count as free.
  const QRect area = screen ? screen->geometry() : QRect(place_, overlay_.size());
  const QRect wanted(place_, overlay_.size());
  // Clear of the band where there is room for that (a band as large as the monitor leaves none).
  std::vector<QRect> windowsAndBand = windows;
  if (const QRect band = band_(); !band.isEmpty()) windowsAndBand.push_back(band);
  std::optional<QPoint> free = IdleOverlayPlace(wanted, area, windowsAndBand);
  // A second try ignores the band, so the overlay may cover the band rather than a window.
  if (!free) free = IdleOverlayPlace(wanted, area, windows);
  if (!free) {
    if (overlay_.isVisible()) {
      overlay_.hide();
      hiddenHere_ = true;
    }
    return;
  }
  overlay_.move(*free);
  // It is only shown again if this class hid it, so an overlay hidden elsewhere stays hidden.
  if (hiddenHere_) overlay_.show();
  hiddenHere_ = false;
}
