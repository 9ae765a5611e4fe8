#pragma once

#include <QImage>

#include "platform/screen_source.h"

// A desktop picture the test can change between cycles. It may also stand for the game's own
// window: then it never holds Varnolet's windows, and while the window is missing it gives black.
class SwitchableScreen : public ScreenSource {
 public:
  explicit SwitchableScreen(QImage desktop) : desktop_(std::move(desktop)) {}
  void SetDesktop(QImage desktop) { desktop_ = std::move(desktop); }
  QImage Grab(const QRect& rect) override {
    ++grabs_;
    if (windowMissing) {
      QImage black(rect.size(), QImage::Format_RGB32);
      black.fill(Qt::black);
      return black;
    }
    return ImageScreenSource(desktop_).Grab(rect);
  }
  bool ReadsScreen() const override { return !readsWindow; }
  bool WindowMissing() const override { return windowMissing; }
  QString WindowTitle() const override { return windowMissing ? QString() : windowTitle; }
  QPoint BandShift() const override { return bandShift; }
  bool readsWindow = false;
  bool windowMissing = false;
  QString windowTitle;
  QPoint bandShift;
  // How often the screen was copied so far.
  int grabs() const { return grabs_; }

 private:
  QImage desktop_;
  int grabs_ = 0;
};
