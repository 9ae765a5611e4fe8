#pragma once

#include <QImage>
#include <QRect>

#include "platform/monitor_list.h"

class ScreenSource;

inline constexpr int kTunerPreviewHeight = 370;

// The tuner's field values, each read by the integer rule of text fields.
struct TunerValues {
  int top = 0;            // CaptureConfig::bandTop
  int lineHeight = 0;     // CaptureConfig::lineHeight
  int width = 0;          // CaptureConfig::bandWidth
  int outlineHeight = 0;  // CaptureConfig::twoLineHeight
  int row1 = 0, row2 = 0, row3 = 0;
};

// Rectangles in the monitor picture (its top-left is the monitor's left edge at screen row 0).
struct PreviewGeometry {
  QRect outline;  // the two-line band, top-left pixel at the band's, outlineHeight rows high
  QRect band;     // the one-line band as the grab takes it
  QRect overlay;  // where the overlay window stands, placed by the configuration's overlayTop
};

// The overlay is as large as the desktop's `overlayScale` makes it.
PreviewGeometry TunerPreviewGeometry(const TunerValues& values, int monitorWidth, int overlayTop,
                                     double overlayScale = 1);

// Whether the capture would copy our own overlay: the screen grab sees it wherever it covers the
// one-line band or the two-line band.
bool OverlayCoversBand(const PreviewGeometry& geometry);

// The chosen monitor from `monitorLeft` at row 0, the band outlined in yellow and the overlay's
// place in cyan, scaled to kTunerPreviewHeight rows. A screen that cannot be copied gives black.
QImage DrawTunerPreview(ScreenSource& screen, int monitorLeft, const Monitor& monitor,
                        const TunerValues& values, int overlayTop, double overlayScale = 1);
