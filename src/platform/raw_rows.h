#pragma once

#include <QImage>
#include <QSize>

// Rows of pixels a desktop handed over in memory, seen as an image of `format` over those very
// bytes (no copy: the caller copies or converts while the bytes live), `stride` bytes from one
// row to the next; null when the size is empty or the bytes are too few for it.
QImage ImageOverRows(const uchar* bytes, qsizetype byteCount, QSize size, qsizetype stride,
                     QImage::Format format);
