#include "app/own_windows.h"

#include <QApplication>
#include <QWidget>

#include "platform/screen_source.h"

bool OwnWindowCoversBand(const Band& band) {
  const QRect bandRect(band.x, band.y, band.width, band.height);
  for (const QWidget* window : QApplication::topLevelWidgets()) {
    if (!window->isVisible()) continue;
    if (PhysicalScreenRect(window->frameGeometry(), window->devicePixelRatioF())
            .intersects(bandRect)) {
      return true;
    }
  }
  return false;
}
