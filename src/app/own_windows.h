#pragma once

#include "capture/line_grabber.h"

// Whether one of this program's visible windows lies over the band (virtual-screen physical
// pixels), where a copy of the screen would read it instead of the game.
bool OwnWindowCoversBand(const Band& band);
