#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <functional>
#include <memory>

#include "platform/screen_source.h"

// Reads the game's own window instead of the screen, so windows over it (Varnolet's overlay
// among them) are never read. The window is the top-level one under the aim point, Varnolet's
// own windows left out; it is kept while it lives and covers that point, and looked for again
// otherwise. The first window read is the game's: the band follows it where it moves. Rectangles
// stay in virtual-screen pixels and are translated into the window's own at every grab. Where the
// window system offers no such reading, no window is ever found.
class WindowScreenSource : public ScreenSource {
 public:
  // `aim` gives the point whose window is read (the band's centre); without it, the centre of the
  // rectangle grabbed.
  explicit WindowScreenSource(std::function<QPoint()> aim = {});
  ~WindowScreenSource() override;

  // The rectangle as the window shows it, black where the window does not reach; all black when
  // there is no window to read.
  QImage Grab(const QRect& physicalRect) override;
  bool ReadsScreen() const override { return false; }
  bool WindowMissing() const override { return missing_; }
  QString WindowTitle() const override { return windowTitle_; }
  QPoint BandShift() const override { return bandShift_; }

  class Reader;

 private:
  std::function<QPoint()> aim_;
  std::unique_ptr<Reader> reader_;
  bool missing_ = false;
  QString windowTitle_;
  QPoint bandShift_;
};

// Whether a copy of the whole screen can be read here (tried once on the real screen): not so
// under XWayland, where only windows can be read.
bool ScreenReadable();

// The picture a top-level window of the display shows (by its native id), read whatever covers
// it, black outside its shape; null when it cannot be read. For checking what a window shows.
QImage WindowContent(quintptr windowId);
