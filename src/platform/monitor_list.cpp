#include "monitor_list.h"
