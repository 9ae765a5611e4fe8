#include "control_window.h"
