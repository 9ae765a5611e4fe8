#include "platform/compositor_capture.h"

std::unique_ptr<CompositorCapture> OpenWlrScreencopy() { return nullptr; }
