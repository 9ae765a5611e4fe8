/*
 * Tests the demo game's scene, script and program without a display. Frames are painted straight
 * into images and go through the same band grab, strip cleaning and tesseract reading as live
 * translation. Script text is parsed for steps and errors, and the program is started with its
 * display variables removed.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>

#include "capture/line_grabber.h"
#include "capture/strip_cleaner.h"
#include "capture/tesseract_process.h"
#include "demo_layout.h"
#include "demo_scene.h"
#include "demo_script.h"
#include "platform/jpeg_writer.h"
#include "support/qt_printers.h"
#include "support/temp_work_dir.h"

namespace {

// Paints one frame at elapsedMs with a fixed chapter caption and the given subtitle rows.
QImage PaintFrame(const QSize& screen, qint64 elapsedMs, const QStringList& subtitle) {
  QImage frame(screen, QImage::Format_RGB32);
  QPainter painter(&frame);
  PaintDemoScene(painter, screen, elapsedMs, QStringLiteral("Chapter 1 - The gate"), subtitle);
  return frame;
}

// The first line strip as live translation grabs it from the frame, cleaned; null when the
// cleaning finds no line.
QImage CapturedLine(const QImage& frame) {
  const CaptureConfig config = DemoCaptureConfig(frame.size());
  // ImageScreenSource serves grabs from the painted frame instead of the real screen.
  ImageScreenSource screen(frame);
  std::optional<GrabbedLines> grabbed = GrabLines(
      screen, CaptureBand(config.bandTop, config.bandWidth, config.lineHeight, 0, frame.width()),
      true, 0);
  // A failed grab and a strip the cleaner rejects both give a null image, which the tests read as
  // no line.
  if (!grabbed) return {};
  if (!CleanLineStrip(grabbed->strip1, kBrightThreshold, grabbed->bandWidth,
                      {config.scanRow1, config.scanRow2, config.scanRow3})) {
    return {};
  }
  return grabbed->strip1;
}

// Capital I at the start of a line reads as "1" or "!" in this font, so the script avoids it;
// this keeps every line of it readable at every size.
TEST(DemoGameScene, EveryScriptLineIsReadExactlyFromTheConfiguredBand) {
  // A missing tesseract fails the test rather than skipping it.
  ASSERT_FALSE(QStandardPaths::findExecutable("tesseract").isEmpty()) << "tesseract not on PATH";
  TempWorkDir work;
  QFile lumcfg(SourceDir() + "/data/tesseract/lumcfg");
  ASSERT_TRUE(lumcfg.open(QIODevice::ReadOnly));
  work.WriteFile("data/tesseract/lumcfg", lumcfg.readAll());
  size_t sizeIndex = 0;
  // Chapter 0 selects the whole script, as BuiltInScriptPlaysOneChapterOrAll checks.
  for (const ScriptEntry& entry : BuiltInScript(0)) {
    if (entry.lines.isEmpty()) continue;
    // The sizes take turns, and at this time the drifting shapes cross the band.
    const QSize size = kDemoScreenSizes[sizeIndex++ % std::size(kDemoScreenSizes)];
    QImage line = CapturedLine(PaintFrame(size, 40000, entry.lines));
    ASSERT_FALSE(line.isNull()) << size.width() << "x" << size.height();
    // The strip is scaled to 100 pixels high and written as line image 1, the same number ReadLine
    // is then given.
    ScaleToHeight(line, 100);
    ASSERT_TRUE(WriteJpeg(line, LineImagePath(1)));
    EXPECT_EQ(TesseractProcess().ReadLine(1), entry.lines[0])
        << size.width() << "x" << size.height();
  }
}

TEST(DemoGameScene, TheSceneAloneOrTheSecondLineAloneGivesNoLine) {
  for (const QSize& size : kDemoScreenSizes) {
    // These times span the scene's motion, so shapes that cross the band at some of them must
    // still never pass as a line.
    for (qint64 elapsedMs : {0, 15000, 40000, 90000}) {
      EXPECT_TRUE(CapturedLine(PaintFrame(size, elapsedMs, {})).isNull())
          << size.width() << "x" << size.height() << " at " << elapsedMs;
      // A subtitle whose first row is empty and whose text is only in the second still gives no
      // first line.
      EXPECT_TRUE(CapturedLine(PaintFrame(size, elapsedMs, {"", "Follow me."})).isNull())
          << size.width() << "x" << size.height() << " at " << elapsedMs;
    }
  }
}

TEST(DemoGameScript, ParsesStepsAndRejectsMalformedLines) {
  // Comments and blank lines are skipped, blanks around the number and "|" are trimmed, an empty
  // text gives a step with no lines, and a CRLF ending is accepted.
  const ScriptParseResult good = ParseScript(
      "# a comment\n\n2500|Follow me.\n 800 | \n1200|I found the key,|but the door is locked.\r\n");
  ASSERT_TRUE(good.error.isEmpty()) << good.error.toStdString();
  const std::vector<ScriptEntry> expected = {
      {2500, {"Follow me."}, {}},
      {800, {}, {}},
      {1200, {"I found the key,", "but the door is locked."}, {}}};
  EXPECT_EQ(good.entries, expected);

  const struct {
    const char* script;
    const char* error;
  } bad[] = {
      {"Follow me.\n", "line 1: expected"},
      {"2500|a\nsoon|b\n", "line 2: expected"},
      {"0|a\n", "line 1: expected"},
      {"2500|a|b|c\n", "line 1: at most two subtitle lines"},
      {"# nothing\n", "the script has no steps"},
  };
  for (const auto& c : bad) {
    const ScriptParseResult result = ParseScript(c.script);
    EXPECT_TRUE(result.entries.empty()) << c.script;
    EXPECT_TRUE(result.error.startsWith(c.error)) << c.script << ": " << result.error.toStdString();
  }
}

TEST(DemoGameScript, InputLinesChooseOneTwoOrNoLines) {
  EXPECT_EQ(SubtitleFromInputLine("Yes."), QStringList{"Yes."});
  EXPECT_EQ(SubtitleFromInputLine("One, | two."), (QStringList{"One,", "two."}));
  EXPECT_EQ(SubtitleFromInputLine(""), QStringList{});
  // A leading "|" keeps an empty first row, so the text shows only in the second.
  EXPECT_EQ(SubtitleFromInputLine("|Below only"), (QStringList{"", "Below only"}));
}

TEST(DemoGameScript, BuiltInScriptPlaysOneChapterOrAll) {
  const auto chapter1 = BuiltInScript(1);
  const auto chapter2 = BuiltInScript(2);
  EXPECT_FALSE(chapter1.empty());
  EXPECT_FALSE(chapter2.empty());
  EXPECT_EQ(BuiltInScript(0).size(), chapter1.size() + chapter2.size());
  // A chapter number that has no chapter gives an empty script.
  EXPECT_TRUE(BuiltInScript(7).empty());
  for (const ScriptEntry& entry : chapter1) EXPECT_TRUE(entry.caption.startsWith("Chapter 1"));
}

// Printing help or a configuration works where there is no display, as on a build machine.
TEST(DemoGameProgram, PrintsHelpAndConfigurationsWithoutADisplay) {
  const struct {
    QStringList arguments;
    const char* expected;
  } cases[] = {
      {{"--help"}, "Usage:"}, {{"-h"}, "Usage:"}, {{"--print-config", "1920x1080"}, "t1y"}};
  for (const auto& c : cases) {
    QProcess game;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // All three are removed so that neither X, Wayland nor a preset Qt platform is picked up.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
      environment.remove(name);
    }
    game.setProcessEnvironment(environment);
    game.start(RunDir() + "/varnolet-demo-game", c.arguments);
    ASSERT_TRUE(game.waitForFinished(30000));
    EXPECT_EQ(game.exitStatus(), QProcess::NormalExit) << c.arguments.join(' ').toStdString();
    // On a nonzero exit code, standard error is printed to show why.
    EXPECT_EQ(game.exitCode(), 0) << game.readAllStandardError().toStdString();
    EXPECT_TRUE(game.readAllStandardOutput().contains(c.expected))
        << c.arguments.join(' ').toStdString();
  }
}

}  // namespace
