#pragma once

#include <QRect>
#include <QSize>

#include "translation/translation_file.h"

// Where the demo game draws its subtitles for a screen size, in physical pixels. Everything
// scales with the height from a 1920x1080 design, so one rule gives both the drawing and the
// capture configuration that matches it.
struct DemoLayout {
  int fontPixelSize = 0;
  QRect line1;  // the first subtitle line; its text is centred in this rectangle
  QRect line2;  // the second line, directly below the first
};

DemoLayout DemoLayoutFor(const QSize& screen);

// The capture configuration that finds the demo game's first subtitle line on a screen of
// this size: the one-line band is exactly line1 (scaled to a 31-row strip), the two-line band
// covers both lines, and the overlay sits well above them.
CaptureConfig DemoCaptureConfig(const QSize& screen);

// The screen sizes the demo translation ships configurations for, in the order the program lists
// them (by name).
inline constexpr QSize kDemoScreenSizes[] = {{1280, 720},  {1366, 768},  {1600, 900},
                                             {1920, 1080}, {2560, 1440}, {3840, 2160}};

// The position of the demo translation's configuration for `screen` in the control window's
// list (the settings' config_combo); -1 when it has none.
int DemoConfigPosition(const QSize& screen);
