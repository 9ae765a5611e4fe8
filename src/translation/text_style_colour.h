#pragma once

#include <QRgb>
#include <QString>
#include <optional>

// How a chosen ink colour is written wherever a person reads or types it: "#rrggbb".

// The opaque colour of "#rrggbb" (hex digits of either case, blanks around allowed); nullopt for
// anything else.
std::optional<QRgb> ColourFromText(const QString& text);

// "#rrggbb" in lower case; the alpha is not written.
QString ColourText(QRgb colour);
