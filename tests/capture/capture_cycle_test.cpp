/*
 * Tests CaptureCycle, which grabs the subtitle band from a ScreenSource, writes line images or
 * hands grey pixels to an OcrEngine, and reports through signals such as cycleFinished and
 * newLineRecognised. Time comes from a ManualClock: RunOneCycle moves it past kCyclePeriodMs,
 * calls StartCycleIfDue and waits until the cycle rests, so cycles run one after another. The
 * setup is fetched through a lambda, so a test can change fields such as the band between cycles.
 * ScriptedOcr answers with its queued texts in order and keeps the numbers of the lines it read.
 */
#include "capture/capture_cycle.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <deque>

#include "capture/ocr_engine.h"
#include "platform/screen_source.h"
#include "support/cycle_waits.h"
#include "support/deadline.h"
#include "support/qt_printers.h"
#include "support/scripted_ocr.h"
#include "support/switchable_screen.h"
#include "support/temp_work_dir.h"
#include "support/test_doubles.h"

namespace {

// 62 rows are two strips of 31: the first line's strip starts at row 900, the second's at 931
// (secondLineOffset 31).
constexpr QRect kBand(660, 900, 600, 62);

// A dark desktop with white subtitle text in the band's line strips; each `variant` gives a
// first line that differs from the others.
QImage Desktop(bool withFirstLine, bool withSecondLine = false, int variant = 0,
               int sceneryDrift = -1) {
  // Text is drawn in a 200×20 box from x 860, inside the band's columns 660 to 1259, at rows
  // 905–924 for the first line and 936–955 for the second.
  QImage desktop(1920, 1080, QImage::Format_RGB32);
  desktop.fill(Qt::black);
  QPainter painter(&desktop);
  // A dim hill drifting along the top of the strip, above the subtitle, as game scenery does.
  if (sceneryDrift >= 0) painter.fillRect(930 + sceneryDrift, 860, 400, 43, QColor(40, 60, 45));
  painter.setPen(Qt::white);
  QFont font("DejaVu Sans");
  font.setPixelSize(16);
  painter.setFont(font);
  if (withFirstLine) {
    painter.drawText(QRect(860, 900 + 5, 200, 20), Qt::AlignCenter,
                     "Follow me" + QString(variant, '!'));
  }
  if (withSecondLine) {
    painter.drawText(QRect(860, 931 + 5, 200, 20), Qt::AlignCenter, "Yes sir");
  }
  return desktop;
}

class CaptureCycleTest : public ::testing::Test {
 protected:
  CaptureSetup Setup() const {
    CaptureSetup setup;
    // One-line capture takes only the first 31-row strip.
    setup.band = {kBand.x(), kBand.y(), kBand.width(), oneLine ? 31 : kBand.height()};
    setup.oneLine = oneLine;
    setup.secondLineOffset = 31;
    // Scan rows count from the strip's top; the text box covers strip rows 5 to 24, so all three
    // cross it.
    setup.rows = {12, 14, 16};
    setup.tuner = tuner;
    return setup;
  }

  // Runs cycles until the cycle is idle again with no job, moving the clock past each period.
  void RunOneCycle(CaptureCycle& cycle) {
    // One past the period, so the next StartCycleIfDue is certain to find a cycle due.
    clock.Advance(CaptureCycle::kCyclePeriodMs + 1);
    cycle.StartCycleIfDue();
    ASSERT_TRUE(CycleComesToRest(cycle));
  }

  TempWorkDir workDir;
  ManualClock clock;
  bool oneLine = true;
  bool tuner = false;
};

TEST_F(CaptureCycleTest, ReadsTheFirstLineOnlyInOneLineCapture) {
  SwitchableScreen screen(Desktop(true, true));
  ScriptedOcr ocr({"Follow me."});
  CaptureCycle cycle(screen, ocr, clock, [this] { return Setup(); });
  QSignalSpy finished(&cycle, &CaptureCycle::cycleFinished);

  cycle.Start();
  RunOneCycle(cycle);

  EXPECT_EQ(ocr.lines(), std::vector<int>({1}));
  ASSERT_EQ(finished.count(), 1);
  EXPECT_EQ(finished[0][0].toString(), "Follow me.");
  EXPECT_EQ(finished[0][1].toString(), "");
  EXPECT_TRUE(QFile::exists(LineImagePath(1)));
  EXPECT_FALSE(QFile::exists(LineImagePath(2)));
}

TEST_F(CaptureCycleTest, ReadsBothLinesInTwoLineCapture) {
  oneLine = false;
  SwitchableScreen screen(Desktop(true, true));
  ScriptedOcr ocr({"Follow me.", "Yes sir."});
  CaptureCycle cycle(screen, ocr, clock, [this] { return Setup(); });
  QSignalSpy recognised(&cycle, &CaptureCycle::newLineRecognised);

  cycle.Start();
  RunOneCycle(cycle);

  EXPECT_EQ(ocr.lines(), std::vector<int>({1, 2}));
  ASSERT_EQ(recognised.count(), 2);
  EXPECT_EQ(recognised[1][0].toInt(), 2);
  EXPECT_EQ(recognised[1][1].toString(), "Yes sir.");
}

TEST_F(CaptureCycleTest, NoOcrRunsWithoutAFirstLineEvenWhenTheSecondHoldsText) {
  oneLine = false;
  SwitchableScreen screen(Desktop(false, true));
  ScriptedOcr ocr({"should not be read"});
  CaptureCycle cycle(screen, ocr, clock, [this] { return Setup(); });
  QSignalSpy finished(&cycle, &CaptureCycle::cycleFinished);

  cycle.Start();
  RunOneCycle(cycle);

  // The first line decides: with it absent no read runs and no cycle is reported, whatever the
  // second strip holds.
  EXPECT_TRUE(ocr.lines().empty());
  EXPECT_EQ(finished.count(), 0);
}

// Line images left behind (by a crashed run, or the tuner before per-process names) hold
// another line: a cycle reads only the images it wrote itself.
TEST_F(CaptureCycleTest, ALineImageTheCycleDidNotWriteIsNeverRead) {
  oneLine = false;
  for (const int line : {1, 2}) workDir.WriteFile(LineImagePath(line), "left over");
  SwitchableScreen screen(Desktop(false));
  ScriptedOcr ocr({"Follow me."});
  CaptureCycle cycle(screen, ocr, clock, [this] { return Setup(); });
  cycle.Start();
  RunOneCycle(cycle);
  EXPECT_TRUE(ocr.lines().empty());

  screen.SetDesktop(Desktop(true));
  RunOneCycle(cycle);
  EXPECT_EQ(ocr.lines(), std::vector<int>({1}));
}

TEST_F(CaptureCycleTest, ALineImageIsDeletedOnceItsStripHoldsNoLine) {
  SwitchableScreen screen(Desktop(true));
  ScriptedOcr ocr({"Follow me."});
  CaptureCycle cycle(screen, ocr, clock, [this] { return Setup(); });
  QSignalSpy removed(&cycle, &CaptureCycle::lineImageRemoved);
  cycle.Start();
  RunOneCycle(cycle);
  ASSERT_TRUE(QFile::exists(LineImagePath(1)));

  screen.SetDesktop(Desktop(false));
  RunOneCycle(cycle);
  EXPECT_FALSE(QFile::exists(LineImagePath(1)));
  EXPECT_EQ(removed.count(), 1);
  RunOneCycle(cycle);
  // A third empty cycle removes nothing more: removal is reported once per image.
  EXPECT_EQ(removed.count(), 1);
}

TEST_F(CaptureCycleTest, ACycleWithoutAFirstLineSaysThatTheLineHasLeft) {
  SwitchableScreen screen(Desktop(true));
  ScriptedOcr ocr({"Follow me."});
  CaptureCycle cycle(screen, ocr, clock, [this] { return Setup(); });
  QSignalSpy left(&cycle, &CaptureCycle::firstLineLeft);
  cycle.Start();
  RunOneCycle(cycle);
  EXPECT_EQ(left.count(), 0);
  screen.SetDesktop(Desktop(false));
  RunOneCycle(cycle);
  EXPECT_EQ(left.count(), 1);
}

// A line whose image cannot be written (here: wider than JPEG allows once scaled to its height)
// must not leave the previous line's image to be read in its place.
TEST_F(CaptureCycleTest, ALineImageThatCannotBeWrittenLeavesNoStaleImage) {
  SwitchableScreen screen(Desktop(true));
  ScriptedOcr ocr({"Follow me.", "stale"});
  QRect band = kBand;
  // The lambda holds band by reference, so the assignment below changes the band for the next
  // cycle.
  CaptureCycle cycle(screen, ocr, clock, [&] {
    CaptureSetup setup = Setup();
    setup.band = {band.x(), band.y(), band.width(), 31};
    return setup;
  });
  cycle.Start();
  RunOneCycle(cycle);
  ASSERT_TRUE(QFile::exists(LineImagePath(1)));

  // Text across so many columns that, scaled to the line image's height, it is wider than the
  // 65,535 pixels JPEG allows.
  const int width = 65535 * kStripHeight / CaptureCycle::kLineImageHeight + 1000;
  QImage wide(width, 40, QImage::Format_RGB32);
  wide.fill(Qt::black);
  QPainter painter(&wide);
  // An 8-row white bar on rows 10–17 crosses scan rows 12, 14 and 16 across almost the whole
  // width, so the strip counts as holding a line.
  painter.fillRect(100, 10, width - 200, 8, Qt::white);
  painter.end();
  screen.SetDesktop(wide);
  band = QRect(0, 0, width, 31);
  RunOneCycle(cycle);

  EXPECT_FALSE(QFile::exists(LineImagePath(1)));
  // One read means only the first cycle's read ran; the queued "stale" text was never taken.
  EXPECT_EQ(ocr.lines().size(), 1u) << "the old line image was read again";
}

TEST_F(CaptureCycleTest, RepeatedAndEmptyRecognitionsAreReportedOnce) {
  SwitchableScreen screen(Desktop(true));
  ScriptedOcr ocr({"A", "", "A", "B"});
  CaptureCycle cycle(screen, ocr, clock, [this] { return Setup(); });
  QSignalSpy recognised(&cycle, &CaptureCycle::newLineRecognised);
  QSignalSpy finished(&cycle, &CaptureCycle::cycleFinished);
  cycle.Start();
  for (int i = 0; i < 4; ++i) {
    // Each variant adds '!' marks, so every cycle's pixels differ and the engine reads every time.
    screen.SetDesktop(Desktop(true, false, i));
    RunOneCycle(cycle);
  }

  // From "A", "", "A", "B" only "A" and "B" are reported: the empty read is dropped and does not
  // clear the last text, so the second "A" counts as a repeat.
  ASSERT_EQ(recognised.count(), 2);
  EXPECT_EQ(recognised[0][1].toString(), "A");
  EXPECT_EQ(recognised[1][1].toString(), "B");
  // Every cycle still hands both texts on, changed or not.
  EXPECT_EQ(finished.count(), 4);
}

TEST_F(CaptureCycleTest, ACycleStartsAtMostEveryPeriod) {
  SwitchableScreen screen(Desktop(true));
  ScriptedOcr ocr({"A", "B"});
  CaptureCycle cycle(screen, ocr, clock, [this] { return Setup(); });
  cycle.Start();
  RunOneCycle(cycle);
  cycle.Stop();  // only the calls below start cycles
  cycle.Start();
  // Less than a period after the restart no cycle starts: the state stays Idle and the engine
  // still has only the first cycle's read.
  clock.Advance(CaptureCycle::kCyclePeriodMs - 2);
  cycle.StartCycleIfDue();
  EXPECT_EQ(cycle.state(), CaptureCycle::State::Idle);
  EXPECT_EQ(ocr.lines().size(), 1u);
}

TEST_F(CaptureCycleTest, AResetDropsALateResultAndStartsNoSecondJob) {
  SwitchableScreen screen(Desktop(true));
  ScriptedOcr ocr({"stale", "fresh"});
  // Held reads keep the first job pending until Release, so the reset below happens while it runs.
  ocr.HoldReads();
  CaptureCycle cycle(screen, ocr, clock, [this] { return Setup(); });
  QSignalSpy finished(&cycle, &CaptureCycle::cycleFinished);
  cycle.Start();
  clock.Advance(CaptureCycle::kCyclePeriodMs + 1);
  cycle.StartCycleIfDue();
  ASSERT_TRUE(cycle.ocrRunning());

  cycle.ResetRecognition();
  EXPECT_EQ(cycle.state(), CaptureCycle::State::Idle);
  clock.Advance(CaptureCycle::kCyclePeriodMs + 1);
  cycle.StartCycleIfDue();
  EXPECT_TRUE(ocr.lines().empty()) << "a second job started while the first still ran";

  // A new variant makes the pixels differ from the first job's, so the fresh cycle reads again
  // instead of reusing text.
  screen.SetDesktop(Desktop(true, false, 3));
  ocr.Release();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !finished.isEmpty(); }, kDeadlineMs));
  EXPECT_EQ(finished[0][0].toString(), "fresh");
  EXPECT_EQ(ocr.lines(), std::vector<int>({1, 1}));
}

TEST_F(CaptureCycleTest, OneLineCaptureRemovesAStaleSecondLineImage) {
  workDir.WriteFile(LineImagePath(2), "left over");
  SwitchableScreen screen(Desktop(true));
  ScriptedOcr ocr({"A"});
  CaptureCycle cycle(screen, ocr, clock, [this] { return Setup(); });
  cycle.Start();
  EXPECT_FALSE(QFile::exists(LineImagePath(2)));
}

TEST_F(CaptureCycleTest, AScreenThatCannotBeCopiedStopsTheCapture) {
  // A null image stands for a grab that failed; one failed grab reports grabFailed once and leaves
  // the cycle inactive.
  SwitchableScreen screen{QImage()};
  ScriptedOcr ocr;
  CaptureCycle cycle(screen, ocr, clock, [this] { return Setup(); });
  QSignalSpy failed(&cycle, &CaptureCycle::grabFailed);
  cycle.Start();
  clock.Advance(CaptureCycle::kCyclePeriodMs + 1);
  cycle.StartCycleIfDue();
  EXPECT_EQ(failed.count(), 1);
  EXPECT_FALSE(cycle.active());
}

}  // namespace

namespace {

TEST_F(CaptureCycleTest, AStillSubtitleIsReadOnceAndItsTextReused) {
  SwitchableScreen screen(Desktop(true));
  ScriptedOcr ocr({"Follow me.", "Yes sir."});
  CaptureCycle cycle(screen, ocr, clock, [this] { return Setup(); });
  QSignalSpy finished(&cycle, &CaptureCycle::cycleFinished);
  cycle.Start();
  for (int i = 0; i < 3; ++i) RunOneCycle(cycle);
  // Three cycles over the same pixels cost one read, and each cycle still reports the reused text.
  EXPECT_EQ(ocr.lines().size(), 1u);
  ASSERT_EQ(finished.count(), 3);
  EXPECT_EQ(finished[2][0].toString(), "Follow me.");

  // A different subtitle is read again.
  screen.SetDesktop(Desktop(true, false, 1));
  RunOneCycle(cycle);
  EXPECT_EQ(ocr.lines().size(), 2u);
  // The changed subtitle takes the script's second text.
  EXPECT_EQ(finished.last()[0].toString(), "Yes sir.");
}

// The scenery drifts behind a subtitle that stays: the strip changes, its text pixels do not.
TEST_F(CaptureCycleTest, AStillSubtitleOverMovingSceneryIsReadOnce) {
  SwitchableScreen screen(Desktop(true));
  ScriptedOcr ocr({"Follow me.", "Follow me!"});
  CaptureCycle cycle(screen, ocr, clock, [this] { return Setup(); });
  QSignalSpy finished(&cycle, &CaptureCycle::cycleFinished);
  QSignalSpy saved(&cycle, &CaptureCycle::lineImageSaved);
  cycle.Start();
  for (const int drift : {0, 20, 40, 60}) {
    screen.SetDesktop(Desktop(true, false, 0, drift));
    RunOneCycle(cycle);
  }
  ASSERT_EQ(saved.count(), 4);
  // Saved strips differ from cycle to cycle, yet the text rows do not, so no second read runs.
  ASSERT_NE(saved[0][1].value<QImage>(), saved[1][1].value<QImage>()) << "the strip should move";
  EXPECT_EQ(ocr.lines().size(), 1u);
  ASSERT_EQ(finished.count(), 4);
  EXPECT_EQ(finished.last()[0].toString(), "Follow me.");

  // Other text over the same scenery is read.
  screen.SetDesktop(Desktop(true, false, 1, 60));
  RunOneCycle(cycle);
  EXPECT_EQ(ocr.lines().size(), 2u);
}

// An engine that takes each line as pixels, as the resident one does.
class PixelOcr : public OcrEngine {
 public:
  // Counts reads through line image files, which this engine must never receive.
  QString ReadLine(int) override {
    ++fileReads;
    return {};
  }
  // Returning false sends each line to ReadPixels instead of to a file.
  bool ReadsLineImageFiles() const override { return false; }
  QString ReadPixels(const QImage& line) override {
    lines.push_back(line);
    return QStringLiteral("Follow me.");
  }
  std::vector<QImage> lines;
  int fileReads = 0;
};

TEST_F(CaptureCycleTest, AnEngineThatTakesPixelsGetsGreyLinesAndNoFile) {
  oneLine = false;
  SwitchableScreen screen(Desktop(true, true));
  PixelOcr ocr;
  CaptureCycle cycle(screen, ocr, clock, [this] { return Setup(); });
  QSignalSpy finished(&cycle, &CaptureCycle::cycleFinished);
  cycle.Start();
  RunOneCycle(cycle);
  // Two lines, because two-line capture found text in both strips; each arrives grey at
  // kPixelLineHeight.
  ASSERT_EQ(ocr.lines.size(), 2u);
  for (const QImage& line : ocr.lines) {
    EXPECT_EQ(line.format(), QImage::Format_Grayscale8);
    EXPECT_EQ(line.height(), kPixelLineHeight);
  }
  EXPECT_EQ(ocr.fileReads, 0);
  EXPECT_FALSE(QFile::exists("data/resized1.jpg"));
  EXPECT_FALSE(QFile::exists("data/resized2.jpg"));
  ASSERT_EQ(finished.count(), 1);
  EXPECT_EQ(finished[0][0].toString(), "Follow me.");

  // Once the lines have left, nothing is read.
  screen.SetDesktop(Desktop(false));
  RunOneCycle(cycle);
  EXPECT_EQ(ocr.lines.size(), 2u);
  EXPECT_EQ(finished.count(), 1);
}

TEST_F(CaptureCycleTest, AnEmptyReadIsTriedAgainOnTheNextCycle) {
  SwitchableScreen screen(Desktop(true));
  ScriptedOcr ocr({"", "Follow me."});
  CaptureCycle cycle(screen, ocr, clock, [this] { return Setup(); });
  QSignalSpy finished(&cycle, &CaptureCycle::cycleFinished);
  cycle.Start();
  RunOneCycle(cycle);
  RunOneCycle(cycle);
  // Unlike a still subtitle's text, an empty read is not reused: the same pixels are read again
  // and the second text is reported.
  EXPECT_EQ(ocr.lines().size(), 2u);
  EXPECT_EQ(finished.last()[0].toString(), "Follow me.");
}

// An engine that cannot read at all, as when Tesseract's model is missing.
class UnavailableOcr : public OcrEngine {
 public:
  QString ReadLine(int) override { return {}; }
  // Answering with a problem marks the engine as unable to read; three cycles still report it only
  // once.
  OcrProblem Unavailable() const override { return {UiText::kOcrModelMissing, {}}; }
};

TEST_F(CaptureCycleTest, AnEngineThatCannotReadIsReportedOnce) {
  SwitchableScreen screen(Desktop(true));
  UnavailableOcr ocr;
  CaptureCycle cycle(screen, ocr, clock, [this] { return Setup(); });
  QSignalSpy unavailable(&cycle, &CaptureCycle::ocrUnavailable);
  cycle.Start();
  for (int i = 0; i < 3; ++i) RunOneCycle(cycle);
  ASSERT_EQ(unavailable.count(), 1);
  EXPECT_EQ(unavailable[0][0].value<OcrProblem>().text, UiText::kOcrModelMissing);
}

TEST_F(CaptureCycleTest, AFolderThatCannotTakeTheLineImageIsReportedOnce) {
  // A file where the folder should be stops every write, also for root.
  ASSERT_TRUE(QDir("data").removeRecursively());
  workDir.WriteFile("data", "not a folder");
  SwitchableScreen screen(Desktop(true));
  // An empty script, since reading is not what this test checks.
  ScriptedOcr ocr(std::deque<QString>{});
  CaptureCycle cycle(screen, ocr, clock, [this] { return Setup(); });
  QSignalSpy unwritable(&cycle, &CaptureCycle::lineImageUnwritable);
  cycle.Start();
  for (int i = 0; i < 3; ++i) {
    // New variants each cycle give a new image to write every time, yet the failure is reported
    // once, naming the absolute path of "data".
    screen.SetDesktop(Desktop(true, false, i));
    RunOneCycle(cycle);
  }
  ASSERT_EQ(unwritable.count(), 1);
  EXPECT_EQ(unwritable[0][0].toString(), QDir::current().absoluteFilePath("data"));
}

}  // namespace

namespace {

// Counts only pure red pixels on the row, the colour the tuner marks with.
int RedPixelsOnRow(const QImage& image, int row) {
  int red = 0;
  for (int x = 0; x < image.width(); ++x) red += image.pixel(x, row) == qRgb(255, 0, 0) ? 1 : 0;
  return red;
}

TEST_F(CaptureCycleTest, ATunerCycleMarksTheStripAndReadsItWhetherOrNotItHoldsALine) {
  tuner = true;
  for (const bool withLine : {true, false}) {
    SCOPED_TRACE(withLine ? "with a line" : "without a line");
    // Removing images first keeps the line-1 file from the first pass out of the second, so the
    // exists check below tests this pass.
    CaptureCycle::RemoveLineImages();
    SwitchableScreen screen(Desktop(withLine));
    ScriptedOcr ocr({"Follow me."});
    CaptureCycle cycle(screen, ocr, clock, [this] { return Setup(); });
    QSignalSpy marked(&cycle, &CaptureCycle::stripMarked);
    QSignalSpy read(&cycle, &CaptureCycle::firstLineRead);
    QSignalSpy finished(&cycle, &CaptureCycle::cycleFinished);
    cycle.Start();
    RunOneCycle(cycle);

    EXPECT_TRUE(QFile::exists(LineImagePath(1)));
    ASSERT_EQ(read.count(), 1);
    EXPECT_EQ(read[0][0].toString(), "Follow me.");
    // The tuner ends its cycle with the text: nothing is handed on to be translated.
    EXPECT_EQ(finished.count(), 0);
    ASSERT_EQ(marked.count(), 1);
    // Marks are shown within the span kept around the text, so only a found line has them.
    const QImage strip = marked[0][0].value<QImage>();
    for (const int row : {12, 14, 16}) {
      EXPECT_EQ(RedPixelsOnRow(strip, row) > 0, withLine) << row;
    }
    // Row 0 lies outside the scan rows and must carry no mark.
    EXPECT_EQ(RedPixelsOnRow(strip, 0), 0);
  }
}

}  // namespace
