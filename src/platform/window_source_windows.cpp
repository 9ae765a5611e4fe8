#include "platform/window_source.h"

// Windows lets every program copy the screen, so the screen copy is all that is needed there.
class WindowScreenSource::Reader {};

WindowScreenSource::WindowScreenSource(std::function<QPoint()> aim) : aim_(std::move(aim)) {}

WindowScreenSource::~WindowScreenSource() = default;

QImage WindowScreenSource::Grab(const QRect& physicalRect) {
  missing_ = true;
  QImage black(physicalRect.size(), QImage::Format_RGB32);
  black.fill(Qt::black);
  return black;
}

bool ScreenReadable() { return true; }

QImage WindowContent(quintptr) { return {}; }
