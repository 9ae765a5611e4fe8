#include "line_grabber.h"
