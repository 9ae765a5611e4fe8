#include "capture_configs.h"
