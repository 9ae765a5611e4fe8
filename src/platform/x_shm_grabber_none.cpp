#include "platform/x_shm_grabber.h"

// No X server on this system: the screen is copied the general way.
std::unique_ptr<XShmGrabber> XShmGrabber::Open() { return nullptr; }
