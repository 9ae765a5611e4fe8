#include "platform/compositor_capture.h"

std::unique_ptr<CompositorCapture> OpenCompositorCapture() {
  // Each desktop's own way first: none of them asks the player anything. The portal, which does,
  // for the desktops that have none of them.
  for (const auto open :
       {OpenWlrScreencopy, OpenKWinScreenShot, OpenMutterScreenCast, OpenPortalScreenCast}) {
    if (std::unique_ptr<CompositorCapture> capture = open()) return capture;
  }
  return nullptr;
}
