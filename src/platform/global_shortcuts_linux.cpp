#include "platform/global_shortcuts.h"
#include "platform/global_shortcuts_portal.h"
#include "platform/global_shortcuts_x11.h"

std::unique_ptr<GlobalShortcuts> MakeGlobalShortcuts() {
  // On a Wayland desktop keys typed into a native window never reach X; the portal's shortcuts
  // are taken by the desktop itself, from every window.
  if (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
    if (auto portal = PortalGlobalShortcuts::Open(QDBusConnection::sessionBus())) return portal;
  }
  return OpenX11GlobalShortcuts();
}
