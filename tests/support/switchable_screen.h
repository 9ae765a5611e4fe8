#pragma once

#include <QImage>

#include "platform/screen_source.h"

// A desktop picture the test can change between cycles.
class SwitchableScreen : public ScreenSource {
 public:
  explicit SwitchableScreen(QImage desktop) : desktop_(std::move(desktop)) {}
  void SetDesktop(QImage desktop) { desktop_ = std::move(desktop); }
  QImage Grab(const QRect& rect) override {
    ++grabs_;
    return ImageScreenSource(desktop_).Grab(rect);
  }
  // How often the screen was copied so far.
  int grabs() const { return grabs_; }

 private:
  QImage desktop_;
  int grabs_ = 0;
};
