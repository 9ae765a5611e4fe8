#include "platform/monitor_list.h"

#include <QGuiApplication>
#include <QScreen>
#include <cmath>

Monitor PhysicalMonitor(const QRect& logicalGeometry, double devicePixelRatio) {
  auto scaled = [devicePixelRatio](int value) {
    return static_cast<int>(std::lround(value * devicePixelRatio));
  };
  return {scaled(logicalGeometry.x()), scaled(logicalGeometry.y()), scaled(logicalGeometry.width()),
          scaled(logicalGeometry.height())};
}

std::vector<Monitor> QtMonitorList::Monitors() const {
  std::vector<Monitor> monitors;
  QScreen* primary = QGuiApplication::primaryScreen();
  if (primary == nullptr) return {Monitor{}};
  monitors.push_back(PhysicalMonitor(primary->geometry(), primary->devicePixelRatio()));
  for (QScreen* screen : QGuiApplication::screens()) {
    if (screen == primary) continue;
    monitors.push_back(PhysicalMonitor(screen->geometry(), screen->devicePixelRatio()));
  }
  return monitors;
}
