#pragma once

#include <QImage>
#include <QString>

// Saves the image as a baseline JFIF file with libjpeg's default settings (three components,
// YCbCr, luminance sampled 2 x 2) at the given quality (0 to 100). The file is written under a
// temporary name and renamed into place. False when the image is empty or the file cannot be
// written.
bool WriteJpeg(const QImage& image, const QString& path, int quality = 100);
