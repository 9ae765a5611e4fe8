#include "platform/desktop_scale.h"

// Windows scales each program by its monitor's DPI setting, which the toolkit applies itself.
double DesktopScale() { return 1; }
