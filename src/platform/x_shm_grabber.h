#pragma once

#include <QImage>
#include <QRect>
#include <memory>

// Copies rectangles of the X screen through a shared-memory segment: the pixels reach this
// process without passing through the X connection's socket or a server-side pixmap, so a small
// band costs a few hundredths of a millisecond of this process's time instead of half a
// millisecond. Where there is no X server, or it does not share memory with this process (a
// remote display, another operating system), Open gives nothing.
class XShmGrabber {
 public:
  static std::unique_ptr<XShmGrabber> Open();
  virtual ~XShmGrabber() = default;

  // The rectangle of the X root window (physical pixels of the virtual screen) as Format_RGB32;
  // null when it does not lie inside the root window or the copy failed.
  virtual QImage Grab(const QRect& rootRect) = 0;
};
