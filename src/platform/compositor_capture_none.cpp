#include "platform/compositor_capture.h"

// No Wayland compositor on this operating system.
std::unique_ptr<CompositorCapture> OpenCompositorCapture() { return nullptr; }
std::unique_ptr<CompositorCapture> OpenPortalScreenCast() { return nullptr; }
