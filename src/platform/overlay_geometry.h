#pragma once

#include <QSize>
#include <algorithm>
#include <cmath>

// The overlay's picture as the renderer draws it and the placement lays it out, in physical
// pixels of an unscaled desktop.
inline constexpr int kOverlayWidth = 1000, kOverlayHeight = 80;
// Where the text of a one-row translation starts below the overlay's top.
inline constexpr int kOneRowTextTop = 41;

// The overlay's size on a desktop that scales its programs by `scale`.
inline QSize ScaledOverlaySize(double scale) {
  return {static_cast<int>(std::lround(kOverlayWidth * scale)),
          static_cast<int>(std::lround(kOverlayHeight * scale))};
}

// The desktop's `scale`, lowered as far as needed for the overlay to fit a monitor `monitorWidth`
// wide (a 1920-pixel monitor at 200 %); never below 1, the overlay's own size.
inline double OverlayScaleFitting(double scale, int monitorWidth) {
  return std::max(1.0, std::min(scale, static_cast<double>(monitorWidth) / kOverlayWidth));
}
