#include "overlay_window.h"
