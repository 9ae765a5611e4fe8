#include "platform/compositor_capture.h"

// No Wayland compositor on this operating system.
std::unique_ptr<CompositorCapture> OpenCompositorCapture() { return nullptr; }
