/*
 * Lists Qt's screens as monitors in physical pixels, primary first, each scaled from its logical
 * geometry by its own device pixel ratio.
 */
#include "platform/monitor_list.h"

#include <QGuiApplication>
#include <QScreen>

#include "platform/screen_source.h"

Monitor PhysicalMonitor(const QRect& logicalGeometry, double devicePixelRatio) {
  const QRect physical = PhysicalScreenRect(logicalGeometry, devicePixelRatio);
  return {physical.x(), physical.y(), physical.width(), physical.height()};
}

std::vector<Monitor> QtMonitorList::Monitors() const {
  std::vector<Monitor> monitors;
  QScreen* primary = QGuiApplication::primaryScreen();
  // With no primary screen the result is one zero-size monitor at 0, 0, so callers get at least
  // one entry.
  if (primary == nullptr) return {Monitor{}};
  monitors.push_back(PhysicalMonitor(primary->geometry(), primary->devicePixelRatio()));
  for (QScreen* screen : QGuiApplication::screens()) {
    if (screen == primary) continue;
    monitors.push_back(PhysicalMonitor(screen->geometry(), screen->devicePixelRatio()));
  }
  return monitors;
}
