#include "demo_layout.h"

#include <QtMath>
#include <algorithm>
#include <iterator>

namespace {

// The 1920x1080 design: 20-pixel bold text in 31-row lines whose first top is at 83 % of the
// height, drawn in the middle 1400 columns. At that size one line is exactly one strip, so the
// capture never scales it there.
constexpr double kDesignHeight = 1080.0;
constexpr int kDesignFontPixels = 20;
constexpr int kDesignLineHeight = 31;
constexpr int kDesignBandWidth = 1400;
constexpr double kFirstLineTop = 0.83;
// The overlay window is 80 rows high; it ends this far (design pixels) above the subtitles.
constexpr int kOverlayHeight = 80;
constexpr int kDesignOverlayGap = 60;
// Rows of the 31-row strip that cross the lower-case letters of a centred line.
constexpr int kScanRows[] = {13, 17, 21};

int Scaled(int designPixels, const QSize& screen) {
  return qRound(designPixels * screen.height() / kDesignHeight);
}

}  // namespace

DemoLayout DemoLayoutFor(const QSize& screen) {
  const int lineHeight = Scaled(kDesignLineHeight, screen);
  const int top = qRound(kFirstLineTop * screen.height());
  DemoLayout layout;
  layout.fontPixelSize = Scaled(kDesignFontPixels, screen);
  layout.line1 = QRect(0, top, screen.width(), lineHeight);
  layout.line2 = layout.line1.translated(0, lineHeight);
  return layout;
}

CaptureConfig DemoCaptureConfig(const QSize& screen) {
  const DemoLayout layout = DemoLayoutFor(screen);
  const int lineHeight = layout.line1.height();
  CaptureConfig config;
  config.bandTop = layout.line1.top();
  config.secondLineOffset = layout.line2.top() - layout.line1.top();
  config.lineHeight = lineHeight;
  config.monitorWidth = screen.width();
  config.monitorHeight = screen.height();
  config.overlayTop = config.bandTop - kOverlayHeight - Scaled(kDesignOverlayGap, screen);
  config.bandWidth = Scaled(kDesignBandWidth, screen);
  config.twoLineHeight = layout.line2.bottom() + 1 - layout.line1.top();
  config.scanRow1 = kScanRows[0];
  config.scanRow2 = kScanRows[1];
  config.scanRow3 = kScanRows[2];
  return config;
}

int DemoConfigPosition(const QSize& screen) {
  const auto* found = std::find(std::begin(kDemoScreenSizes), std::end(kDemoScreenSizes), screen);
  return found == std::end(kDemoScreenSizes)
             ? -1
             : static_cast<int>(found - std::begin(kDemoScreenSizes));
}
