#include "platform/compositor_capture.h"

std::unique_ptr<CompositorCapture> OpenMutterScreenCast() { return nullptr; }
