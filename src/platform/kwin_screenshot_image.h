#pragma once

#include <QByteArray>
#include <QImage>
#include <QVariantMap>

// The picture KWin's ScreenShot2 interface describes in its results ("width", "height",
// "stride", "format" as a QImage::Format number, "type" "raw") and writes into the pipe as raw
// rows, as Format_RGB32 of that size; null when the description is missing, names a format of
// indexed or bit-packed pixels, or the bytes are too few for it.
QImage KWinScreenShotImage(const QVariantMap& results, const QByteArray& pixels);
