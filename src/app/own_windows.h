#pragma once

#include <QRect>
#include <vector>

#include "capture/line_grabber.h"

// This program's visible windows, frames included, in virtual-screen physical pixels.
std::vector<QRect> OwnWindowRects();

// Whether one of this program's visible windows lies over the band (virtual-screen physical
// pixels), where a copy of the screen would read it instead of the game.
bool OwnWindowCoversBand(const Band& band);
