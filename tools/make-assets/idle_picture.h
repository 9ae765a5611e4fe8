#pragma once

#include <QImage>

// The picture the overlay shows while live translation is stopped: the product name, with room
// below it for the hint that it can be dragged, which the program writes in the user's language.
// It is shown opaque, so it is drawn to read over any game scene.
QImage DrawIdlePicture();
