// Change-driven capture over the demo game's scene: the band is checked at every check period,
// and the cycle reads only when the text of the line changes.

#include <gtest/gtest.h>

#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <algorithm>

#include "capture/capture_cycle.h"
#include "demo_layout.h"
#include "demo_scene.h"
#include "support/cycle_waits.h"
#include "support/deadline.h"
#include "support/qt_printers.h"
#include "support/scripted_ocr.h"
#include "support/switchable_screen.h"
#include "support/temp_work_dir.h"
#include "support/test_doubles.h"

namespace {

const QSize kScreen(1920, 1080);

// The demo game's screen as it is `elapsedMs` into its drifting scene.
QImage GameScreen(qint64 elapsedMs, const QString& subtitle) {
  QImage screen(kScreen, QImage::Format_RGB32);
  QPainter painter(&screen);
  PaintDemoScene(painter, kScreen, elapsedMs, QString(),
                 subtitle.isEmpty() ? QStringList() : QStringList{subtitle});
  return screen;
}

class ChangeDrivenCaptureTest : public ::testing::Test {
 protected:
  ChangeDrivenCaptureTest() { cycle.SetInterval(CaptureCycle::kChangeDriven); }

  static CaptureSetup DemoSetup() {
    const CaptureConfig config = DemoCaptureConfig(kScreen);
    CaptureSetup setup;
    setup.band =
        CaptureBand(config.bandTop, config.bandWidth, config.lineHeight, 0, kScreen.width());
    setup.rows = {config.scanRow1, config.scanRow2, config.scanRow3};
    return setup;
  }

  // One check period later, with the game showing `subtitle`: runs the check and, when it starts
  // a cycle, waits for the cycle to end.
  void CheckWhileShowing(const QString& subtitle) {
    sceneMs += 700;  // the hills move visibly between two checks
    screen.SetDesktop(GameScreen(sceneMs, subtitle));
    clock.Advance(CaptureCycle::kCheckPeriodMs);
    cycle.StartCycleIfDue();
    ASSERT_TRUE(CycleComesToRest(cycle));
  }

  TempWorkDir workDir;
  ManualClock clock;
  qint64 sceneMs = 0;
  SwitchableScreen screen{GameScreen(0, QString())};
  ScriptedOcr ocr;
  CaptureCycle cycle{screen, ocr, clock, [] { return DemoSetup(); }};
  QSignalSpy finished{&cycle, &CaptureCycle::cycleFinished};
  QSignalSpy left{&cycle, &CaptureCycle::firstLineLeft};
};

TEST_F(ChangeDrivenCaptureTest, OnlyAChangedLineIsRead) {
  const struct {
    const char* shown;
    const char* engineReads;  // nullptr: the engine is not asked
    int linesLeft;            // firstLineLeft so far
  } checks[] = {
      {"", nullptr, 1},  // the first check after the start reads whatever it sees
      {"", nullptr, 1},
      {"Who goes there?", "Who goes there?", 1},
      // The hills drift behind the line at every check: still the same text.
      {"Who goes there?", nullptr, 1},
      {"Who goes there?", nullptr, 1},
      {"Who goes there?", nullptr, 1},
      // One letter changed, then an "i" where an "l" stood: each is a new line.
      {"Who goes here?", "Who goes here?", 1},
      {"All of us.", "All of us.", 1},
      {"Ail of us.", "Ail of us.", 1},
      {"", nullptr, 2},  // the line left
      {"", nullptr, 2},
  };
  cycle.Start();
  int reads = 0;
  for (const auto& check : checks) {
    SCOPED_TRACE(check.shown);
    if (check.engineReads != nullptr) ocr.Script({check.engineReads});
    CheckWhileShowing(check.shown);
    if (check.engineReads != nullptr) {
      ++reads;
      ASSERT_FALSE(finished.isEmpty());
      EXPECT_EQ(finished.takeLast()[0].toString(), check.engineReads);
    }
    EXPECT_EQ(ocr.lines().size(), size_t(reads));
    EXPECT_TRUE(finished.isEmpty()) << "a cycle ended without a change";
    finished.clear();
    EXPECT_EQ(left.count(), check.linesLeft);
  }
}

TEST_F(ChangeDrivenCaptureTest, AChangeIsReadAtTheNextCheckAndNoCycleStartsWhileOneRuns) {
  cycle.Start();
  CheckWhileShowing("");
  ocr.HoldReads();
  screen.SetDesktop(GameScreen(sceneMs, "Follow me."));
  clock.Advance(CaptureCycle::kCheckPeriodMs);
  cycle.StartCycleIfDue();
  ASSERT_TRUE(cycle.ocrRunning());
  // The line changes again while the engine reads: nothing starts until it has finished.
  screen.SetDesktop(GameScreen(sceneMs, "Stay here."));
  const int grabs = screen.grabs();
  clock.Advance(10 * CaptureCycle::kCheckPeriodMs);
  cycle.StartCycleIfDue();
  EXPECT_EQ(screen.grabs(), grabs);
  EXPECT_EQ(ocr.lines().size(), 0u);
  // Then the check that is overdue runs at once and reads the new line.
  ocr.Script({"Follow me.", "Stay here."});
  ocr.Release();
  ASSERT_TRUE(QTest::qWaitFor([&] { return finished.count() >= 2; }, kDeadlineMs));
  EXPECT_EQ(finished[0][0].toString(), "Follow me.");
  EXPECT_EQ(finished[1][0].toString(), "Stay here.");
  EXPECT_EQ(ocr.lines().size(), 2u);
}

// An empty read may be an engine's failure: the still line is read again, at the fixed pace only.
TEST_F(ChangeDrivenCaptureTest, ALineReadAsEmptyIsReadAgainAtTheFixedPace) {
  cycle.Start();
  ocr.Script({"", "Follow me."});
  CheckWhileShowing("Follow me.");
  ASSERT_EQ(ocr.lines().size(), 1u);
  const int checksBeforeRetry =
      static_cast<int>(CaptureCycle::kCyclePeriodMs / CaptureCycle::kCheckPeriodMs);
  for (int i = 1; i < checksBeforeRetry; ++i) CheckWhileShowing("Follow me.");
  EXPECT_EQ(ocr.lines().size(), 1u);
  CheckWhileShowing("Follow me.");
  CheckWhileShowing("Follow me.");
  EXPECT_EQ(ocr.lines().size(), 2u);
  EXPECT_EQ(finished.last()[0].toString(), "Follow me.");
}

// A line whose text found nothing to show may have been misread over a bad moment of the scenery:
// the engine reads the still line again from fresh grabs, at the fixed pace, twice at most.
TEST_F(ChangeDrivenCaptureTest, ALineWhoseTextFoundNothingIsReadAgainTwiceAtMost) {
  const int checksPerCycle =
      static_cast<int>(CaptureCycle::kCyclePeriodMs / CaptureCycle::kCheckPeriodMs);
  cycle.Start();
  ocr.Script({"Fo11ow rne.", "Fol1ow me.", "Follow me?", "Stay hcre.", "Stay here."});
  CheckWhileShowing("Follow me.");
  for (size_t reads = 2; reads <= 4; ++reads) {
    SCOPED_TRACE(reads);
    cycle.ReadAgainAfterMiss();
    for (int check = 0; check <= checksPerCycle; ++check) CheckWhileShowing("Follow me.");
    EXPECT_EQ(ocr.lines().size(), std::min<size_t>(reads, 1 + CaptureCycle::kReadsAfterMiss));
  }
  EXPECT_EQ(finished.last()[0].toString(), "Follow me?");
  // A new line is read, and read again after a miss of its own.
  CheckWhileShowing("Stay here.");
  cycle.ReadAgainAfterMiss();
  for (int check = 0; check <= checksPerCycle; ++check) CheckWhileShowing("Stay here.");
  EXPECT_EQ(ocr.lines().size(), 5u);
  EXPECT_EQ(finished.last()[0].toString(), "Stay here.");
}

// A dark 800x300 screen with `rows` drawn in `pen`, left-aligned at x 110, the first one's top at
// `firstTop` and each next one 40 rows lower.
QImage ScreenWithRows(const QColor& pen, const QStringList& rows, int firstTop) {
  QImage screen(800, 300, QImage::Format_RGB32);
  screen.fill(QColor(28, 30, 44));
  QPainter painter(&screen);
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPixelSize(26);
  painter.setFont(font);
  painter.setPen(pen);
  for (int row = 0; row < rows.size(); ++row) {
    painter.drawText(110, firstTop + row * 40 + 29, rows[row]);
  }
  return screen;
}

// A dialogue box whose text is typed out a few letters at every check: nothing is read while it
// grows, and the whole text once it stays, as one line of its rows.
TEST(TypedOutTextBoxTest, IsReadOnceWhenItHasStoppedGrowingWithTheSpeakerOfItsNameBox) {
  constexpr int kRowHeight = 40;
  const QRect boxArea(100, 100, 600, 3 * kRowHeight);
  const QStringList rows = {QStringLiteral("Hello there, traveller"),
                            QStringLiteral("and welcome to the mill.")};
  const QString speaker = QStringLiteral("Mara");
  const auto screenTyped = [&](int letters) {
    QStringList shown = {speaker};
    for (const QString& row : rows) {
      shown << row.left(std::max(letters, 0));
      letters -= int(row.size());
    }
    return ScreenWithRows(Qt::white, shown, boxArea.top() - kRowHeight);
  };
  TempWorkDir workDir;
  ManualClock clock;
  SwitchableScreen screen(screenTyped(0));
  ScriptedOcr ocr({speaker + u'\n' + rows.join(u'\n')});
  CaptureSetup setup;
  setup.band = {boxArea.x(), boxArea.y() - kRowHeight, boxArea.width(),
                boxArea.height() + kRowHeight};
  setup.style.nameBoxAbove = kRowHeight;
  setup.style.alignment = TextStyle::Alignment::kLeft;
  setup.style.rows = 3;
  setup.style.ink = TextStyle::Ink::kAnyLight;
  setup.rowHeight = kRowHeight;
  CaptureCycle cycle(screen, ocr, clock, [setup] { return setup; });
  cycle.SetInterval(CaptureCycle::kChangeDriven);
  QSignalSpy finished(&cycle, &CaptureCycle::cycleFinished);
  cycle.Start();
  const int letters = int(rows[0].size() + rows[1].size());
  for (int shown = 0; shown <= letters + 3; shown += 3) {
    screen.SetDesktop(screenTyped(shown));
    clock.Advance(CaptureCycle::kCheckPeriodMs);
    cycle.StartCycleIfDue();
    ASSERT_TRUE(CycleComesToRest(cycle));
    ASSERT_TRUE(ocr.lines().empty()) << "read while typed out, at " << shown << " letters";
  }
  for (int check = 0; check < 3; ++check) {
    clock.Advance(CaptureCycle::kCheckPeriodMs);
    cycle.StartCycleIfDue();
    ASSERT_TRUE(CycleComesToRest(cycle));
  }
  EXPECT_EQ(ocr.lines().size(), 1u);
  ASSERT_FALSE(finished.isEmpty());
  EXPECT_EQ(finished.last()[0].toString(), "Mara: Hello there, traveller and welcome to the mill.");
  EXPECT_EQ(finished.last()[2].toStringList(), rows);
}

// The tuner shows a text box as it is read: its rows cleaned side by side, and their joined text.
TEST(TextBoxInTheTunerTest, ShowsTheRowsAsCleanedAndTheirJoinedText) {
  TempWorkDir workDir;
  ManualClock clock;
  SwitchableScreen source(ScreenWithRows(QColor(255, 214, 0), {"Two rows", "of yellow."}, 100));
  ScriptedOcr ocr({QStringLiteral("Two rows\nof yellow.")});
  CaptureSetup setup;
  setup.tuner = true;
  setup.band = {100, 100, 600, 120};
  setup.style.rows = 3;
  setup.style.ink = TextStyle::Ink::kAnyLight;
  setup.rowHeight = 40;
  CaptureCycle cycle(source, ocr, clock, [setup] { return setup; });
  QSignalSpy marked(&cycle, &CaptureCycle::stripMarked);
  QSignalSpy read(&cycle, &CaptureCycle::firstLineRead);
  cycle.Start();
  clock.Advance(CaptureCycle::kCyclePeriodMs);
  cycle.StartCycleIfDue();
  ASSERT_TRUE(CycleComesToRest(cycle));
  ASSERT_EQ(marked.count(), 1);
  const QImage strip = marked[0][0].value<QImage>();
  EXPECT_EQ(strip.height(), kStripHeight);
  EXPECT_GT(strip.width(), 100);
  ASSERT_EQ(read.count(), 1);
  EXPECT_EQ(read[0][0].toString(), "Two rows of yellow.");
}

}  // namespace
