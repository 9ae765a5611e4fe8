#include "capture_cycle.h"
