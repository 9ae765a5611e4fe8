#pragma once

#include <QImage>

// The picture the overlay shows while live translation is stopped: the product name and a hint
// that it can be dragged. It is shown opaque, so it is drawn to read over any game scene.
QImage DrawIdlePicture();
