#pragma once

#include <QImage>
#include <QRect>
#include <optional>

#include "platform/screen_source.h"
#include "translation/text_style.h"

// Height of one subtitle line strip as the cleaning and the engine expect it.
inline constexpr int kStripHeight = 31;

// A rectangle of the virtual screen in physical pixels.
struct Band {
  int x = 0, y = 0, width = 0, height = 0;
};

// The configured band, centred on the chosen monitor; `bandHeight` is the line height for one
// line and the two-line height for two. The monitor's own top is not added: `top` is a
// virtual-screen row.
Band CaptureBand(int top, int width, int bandHeight, int monitorLeft, int monitorWidth);

// The band of a text box: its rows (`lineHeight` each, spaced as the style says) and the name box
// above them, centred on the monitor like any band.
Band TextBoxBand(int top, int width, int lineHeight, const TextStyle& style, int monitorLeft,
                 int monitorWidth);

// The part of the band inside `area` (the chosen monitor): nothing outside a monitor can be
// copied, and values from a file may be far beyond any screen. Without overlap the band keeps
// its place and has no size.
Band ClipBand(const Band& band, const QRect& area);

// The band the tuner's fields describe: width and height are raised to at least 10.
Band TunerBand(int fieldY, int fieldHeight, int fieldWidth, int monitorLeft, int monitorWidth);

struct GrabbedLines {
  QImage band;    // as grabbed; for one line scaled to kStripHeight rows
  QImage strip1;  // rows 0 to 30 of the band
  QImage strip2;  // rows secondLineOffset to +30 of the band; null for one line
  int bandWidth = 0;
};

// Copies the band as it is (a text box is cleaned from it row by row). A band without size gives a
// black pixel without a copy. Nullopt only when there is no screen to copy from.
std::optional<QImage> GrabBand(ScreenSource& screen, const Band& band);

// Copies the band, clipped to a monitor (ClipBand), and cuts its line strips. One line: the band
// is scaled to kStripHeight rows unless it has that height already (or is narrower than 10
// pixels). Rows of a strip below the band are black. A band without size gives black strips
// without a copy. Nullopt only when there is no screen to copy from.
std::optional<GrabbedLines> GrabLines(ScreenSource& screen, const Band& band, bool oneLine,
                                      int secondLineOffset);

// Scales the image smoothly to `height` rows, its width in proportion: the ratio is taken in
// single precision and the width rounded half to even, so sizes match the configurations made
// with the original tool. An image narrower than 10 pixels is left alone. Returns the width.
int ScaleToHeight(QImage& image, int height);
