#pragma once

#include <QImage>
#include <QRect>
#include <memory>

// A copy of the desktop made by the Wayland compositor itself: the only way to read a game whose
// window is a native Wayland one, which the X server beside it (XWayland) never sees. One
// implementation per kind of desktop, each in its own file.
class CompositorCapture {
 public:
  virtual ~CompositorCapture() = default;
  // `rect` in the desktop's coordinates as X programs see them (XWayland's root window), as
  // Format_RGB32 of the rectangle's size; null when this copy failed.
  virtual QImage Grab(const QRect& rect) = 0;
  // A compositor that copies slowly answers from copies made in the background: its null then
  // only means that the first copy of the rectangle is still being made.
  virtual bool CopyPending() const { return false; }
};

// Each desktop's way; null where that desktop is not the one running or refuses the copy.
// wlroots desktops (sway, Hyprland...): the screencopy protocol.
std::unique_ptr<CompositorCapture> OpenWlrScreencopy();
// KDE: KWin's ScreenShot2 interface on the session bus.
std::unique_ptr<CompositorCapture> OpenKWinScreenShot();
// GNOME: Mutter's ScreenCast interface, frames through PipeWire.
std::unique_ptr<CompositorCapture> OpenMutterScreenCast();
// Any desktop with the desktop portal (xdg-desktop-portal): its ScreenCast interface, which asks
// the player once which screen to share; frames through PipeWire.
std::unique_ptr<CompositorCapture> OpenPortalScreenCast();

// The first way the running desktop offers; null where there is none (not a Wayland desktop, or
// another operating system).
std::unique_ptr<CompositorCapture> OpenCompositorCapture();
