#pragma once

#include <QByteArray>
#include <optional>

// The program's default icon as an ICO file holding a 16x16 and a 32x32 image; nullopt when the
// image library cannot write ICO.
std::optional<QByteArray> MakeAppIconFile();
