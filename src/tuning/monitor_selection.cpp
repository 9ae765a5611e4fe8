#include "monitor_selection.h"
