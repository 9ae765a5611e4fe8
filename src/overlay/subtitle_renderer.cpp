#include "subtitle_renderer.h"
