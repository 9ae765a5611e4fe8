/*
 * Builds the text print for one subtitle in the demo game's scene. It paints a frame of the moving
 * scene with only that subtitle, then grabs the capture band from it through an ImageScreenSource.
 * It cleans the first line strip with the scan rows of the demo configuration and turns the kept
 * part into a TextPrint.
 */
#include "support/demo_line_print.h"

#include <QPainter>

#include "capture/line_grabber.h"
#include "capture/strip_cleaner.h"
#include "demo_layout.h"
#include "demo_scene.h"
#include "platform/screen_source.h"

TextPrint DemoLinePrint(const QSize& screen, qint64 elapsedMs, const QString& subtitle,
                        int coreFraction) {
  QImage frame(screen, QImage::Format_RGB32);
  {
    QPainter painter(&frame);
    PaintDemoScene(painter, screen, elapsedMs, QString(), QStringList{subtitle});
  }
  ImageScreenSource source(frame);
  const CaptureConfig config = DemoCaptureConfig(screen);
  const Band band =
      CaptureBand(config.bandTop, config.bandWidth, config.lineHeight, 0, screen.width());
  auto grabbed = GrabLines(source, band, true, 0);
  // Failing to grab the band or to find a line while cleaning gives an empty print.
  if (!grabbed) return {};
  // Set by the cleaning to the left edge it kept, which TextPrint needs to place the strip.
  int keptLeft = 0;
  if (!CleanLineStrip(grabbed->strip1, kBrightThreshold, grabbed->bandWidth,
                      {config.scanRow1, config.scanRow2, config.scanRow3}, nullptr, &keptLeft)) {
    return {};
  }
  return TextPrint(grabbed->strip1, keptLeft, kBrightThreshold, coreFraction);
}
