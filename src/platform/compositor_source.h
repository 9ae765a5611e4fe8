#pragma once

#include <functional>
#include <memory>

#include "platform/compositor_capture.h"
#include "platform/screen_source.h"

using CompositorOpener = std::function<std::unique_ptr<CompositorCapture>()>;

// The screen as the Wayland compositor copies it (`capture = compositor`). The compositor's way is
// looked for at the first grab, and again at a later one while none was found.
class CompositorScreenSource : public ScreenSource {
 public:
  explicit CompositorScreenSource(CompositorOpener open = OpenCompositorCapture);
  ~CompositorScreenSource() override;

  // Black where the compositor gives nothing.
  QImage Grab(const QRect& physicalRect) override;
  bool DesktopUnreadable() const override { return unreadable_; }

 private:
  CompositorOpener open_;
  std::unique_ptr<CompositorCapture> capture_;
  int grabsSinceLastLook_ = 0;
  bool unreadable_ = false;
};

// The game's own X window where there is one under the band; where there is none (a native
// Wayland game, which XWayland never sees) the compositor's copy of the screen, and the X window
// is looked for again about once a second.
class WindowOrCompositorSource : public ScreenSource {
 public:
  WindowOrCompositorSource(std::unique_ptr<ScreenSource> window,
                           std::unique_ptr<ScreenSource> compositor);
  ~WindowOrCompositorSource() override;

  QImage Grab(const QRect& physicalRect) override;
  bool ReadsScreen() const override { return readingCompositor_; }
  // Missing only when the compositor cannot read the screen either.
  bool WindowMissing() const override;
  QString WindowTitle() const override;
  QPoint BandShift() const override { return window_->BandShift(); }

 private:
  std::unique_ptr<ScreenSource> window_;
  std::unique_ptr<ScreenSource> compositor_;
  bool readingCompositor_ = false;
  int compositorGrabs_ = 0;  // since the compositor's copy was first read
};
