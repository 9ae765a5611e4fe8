#pragma once

#include <QByteArray>
#include <QImage>
#include <optional>

// The program's icon: a yellow "V" over a subtitle bar on a dark rounded square. The pictures
// and the scalable version are drawn from one set of shapes, so they look alike at every size.

// The icon as a picture of size x size pixels.
QImage DrawAppIcon(int size);

// The icon as an SVG document, for the scalable icon theme entry.
QByteArray AppIconSvg();

// The program's default icon as an ICO file holding a 16x16 and a 32x32 image; nullopt when the
// image library cannot write ICO.
std::optional<QByteArray> MakeAppIconFile();
