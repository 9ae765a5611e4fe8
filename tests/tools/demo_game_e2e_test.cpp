/*
 * Starts the demo game as a real process on a 1920×1080 X display and feeds it subtitles on
 * standard input. It reads them back the way live translation does: grab the configured band,
 * clean the first line strip and read it with tesseract. It also checks that an empty input line
 * clears the band and that closing the input ends the game with exit code 0.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QTest>

#include "capture/line_grabber.h"
#include "capture/strip_cleaner.h"
#include "capture/tesseract_process.h"
#include "demo_layout.h"
#include "e2e/waits.h"
#include "e2e/x_desktop.h"
#include "platform/jpeg_writer.h"
#include "platform/screen_source.h"
#include "support/qt_printers.h"
#include "support/temp_work_dir.h"

namespace {

const QSize kScreen(1920, 1080);

// The first line as live translation takes it off the real screen; null when there is none.
QImage CleanedFirstLine() {
  const CaptureConfig config = DemoCaptureConfig(kScreen);
  QtScreenSource screen;
  std::optional<GrabbedLines> grabbed = GrabLines(
      screen, CaptureBand(config.bandTop, config.bandWidth, config.lineHeight, 0, kScreen.width()),
      true, 0);
  // A failed grab and a strip the cleaner rejects both count as no line; the waits below rely on
  // this.
  if (!grabbed || !CleanLineStrip(grabbed->strip1, kBrightThreshold, grabbed->bandWidth,
                                  {config.scanRow1, config.scanRow2, config.scanRow3})) {
    return {};
  }
  return grabbed->strip1;
}

TEST(DemoGameEndToEnd, ShowsStdinSubtitlesInTheConfiguredBandAndEndsWithTheInput) {
  if (QGuiApplication::primaryScreen()->size() != kScreen) {
    GTEST_SKIP() << "needs a 1920x1080 X screen";
  }
  TempWorkDir work;
  QFile lumcfg(SourceDir() + "/data/tesseract/lumcfg");
  ASSERT_TRUE(lumcfg.open(QIODevice::ReadOnly));
  // The tesseract config is copied to data/tesseract/lumcfg in the temporary working folder, which
  // is the current folder during the test.
  work.WriteFile("data/tesseract/lumcfg", lumcfg.readAll());

  QProcess game;
  game.start(RunDir() + "/varnolet-demo-game",
             {"--size", "1920x1080", "--position", "0,0", "--stdin"});
  ASSERT_TRUE(game.waitForStarted(kDeadlineMs));
  ASSERT_TRUE(x_desktop::WaitForWindow(game.processId(), kScreen))
      << "the demo game window did not appear";

  // Two rows separated by "|"; only the first row is expected back from OCR.
  game.write("The boat is ready.|Get in and keep your head down,\n");
  QImage line;
  // The assignment inside the lambda keeps the last grabbed line for the OCR step below.
  EXPECT_TRUE(QTest::qWaitFor([&] { return !(line = CleanedFirstLine()).isNull(); }, kDeadlineMs))
      << "no subtitle line in the configured band";
  if (!line.isNull()) {
    ScaleToHeight(line, 100);
    ASSERT_TRUE(WriteJpeg(line, LineImagePath(1)));
    EXPECT_EQ(TesseractProcess().ReadLine(1), QStringLiteral("The boat is ready."));
  }

  game.write("\n");
  EXPECT_TRUE(QTest::qWaitFor([] { return CleanedFirstLine().isNull(); }, kDeadlineMs))
      << "an empty input line left a subtitle in the band";

  game.closeWriteChannel();
  EXPECT_TRUE(game.waitForFinished(kDeadlineMs)) << "the game did not end with its input";
  // A game still running after the wait is killed so it does not outlive the test.
  if (game.state() != QProcess::NotRunning) {
    game.kill();
    game.waitForFinished(2000);
  }
  EXPECT_EQ(game.exitCode(), 0);
}

}  // namespace
