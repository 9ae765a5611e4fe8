#include "screen_source.h"
