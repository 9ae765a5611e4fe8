/*
 * Drives live translation through the whole program, with the screen, clock, OCR engine and
 * dialogs standing in as fakes the tests steer directly. Each test writes a translation file with
 * one configuration and the lines "Yes." and "Follow me.", starts the player, then either clicks
 * the controls or emits the capture cycle's signals (cycleFinished, firstLineLeft, captureFailed)
 * by hand. The fake clock only moves when a test advances it, and HideExpiredOverlay and
 * StartCycleIfDue run only when a test calls them, so no timer decides when a translation expires
 * or a cycle runs. Results are read from the overlay's visibility and image, the status line text
 * and the recorded error boxes.
 */
#include "app/live_translation.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "app/app_fixture.h"
#include "app/control_window.h"
#include "overlay/overlay_window.h"
#include "settings/settings.h"
#include "support/cycle_waits.h"
#include "support/qt_printers.h"

namespace {

// StartWith writes the file and starts the program in one step, so any settings a test needs are
// saved before calling it, as UseDisplayTimes and the launch test do.
class LiveTranslationTest : public AppTest {
 protected:
  void StartWith(const CaptureConfig& config, const TextStyle& style = {}) {
    // Only these two English lines have translations, so any other text the cycle reports, such as
    // "Words nobody translated.", finds none.
    MakeTranslation("empty", [&](TranslationFile& file) {
      file.SetConfigStyle(file.InsertConfig("c", config), style);
      const qint64 scene = file.InsertCategory("scene", 1);
      file.InsertLine("Yes.", "Ano.", 0, scene, 0);
      file.InsertLine("Follow me.", "Pojď za mnou.", 1, scene, 0);
    });
    StartApp();
    ASSERT_EQ(startStatus, 0);
  }
  // The translation stays for its display time instead of as long as its line.
  static void UseDisplayTimes() {
    Settings settings;
    settings.overlayFollowsSubtitle = false;
    ASSERT_TRUE(SaveSettings(settings));
  }
  LiveTranslation& live() { return *app->live(); }
  // Reports line1 as the cycle's first line with no second line, bypassing the screen and OCR
  // fakes entirely.
  void FinishCycle(const QString& line1) { emit live().cycle().cycleFinished(line1, QString(), {}); }
};

// The configuration is made for 2560x1440 while the fake monitor is 1920x1080, so Start is refused
// with one box naming both sizes and the status stays stopped.
TEST_F(LiveTranslationTest, StartIsRefusedWhenTheMonitorDoesNotMatchTheConfiguration) {
  CaptureConfig config = Config1080(700);
  config.monitorWidth = 2560;
  config.monitorHeight = 1440;
  StartWith(config);
  QTest::mouseClick(app->controlWindow()->startButton(), Qt::LeftButton);
  EXPECT_FALSE(live().liveRunning());
  ASSERT_EQ(dialogs.errors.size(), 1u);
  EXPECT_EQ(dialogs.errors[0].title, "Chyba");
  EXPECT_EQ(dialogs.errors[0].text,
            "Rozlišení monitoru, na kterém je zobrazena hra (1920x1080), není u vybrané verze hry "
            "podporované. Musí být 2560x1440.");
  EXPECT_EQ(app->controlWindow()->statusLine()->text(), "Stav: zastaveno.");
}

TEST_F(LiveTranslationTest, StartAndStopSwitchTheControlsAndTheOverlay) {
  StartWith(Config1080(700));
  ControlWindow& control = *app->controlWindow();
  QTest::mouseClick(control.startButton(), Qt::LeftButton);
  ASSERT_TRUE(live().liveRunning());
  EXPECT_EQ(control.statusLine()->text(), "Stav: běží...");
  EXPECT_EQ(control.startButton()->text(), "Stop");
  EXPECT_FALSE(control.configList()->isEnabled());
  EXPECT_FALSE(control.chapterList()->isEnabled());
  // While running, the overlay stays hidden until a translation arrives; stopping shows it again.
  EXPECT_FALSE(app->overlay()->isVisible());

  QTest::mouseClick(control.startButton(), Qt::LeftButton);
  EXPECT_FALSE(live().liveRunning());
  EXPECT_EQ(control.statusLine()->text(), "Stav: zastaveno.");
  EXPECT_EQ(control.startButton()->text(), "Start");
  EXPECT_TRUE(control.configList()->isEnabled());
  EXPECT_TRUE(app->overlay()->isVisible());
}

TEST_F(LiveTranslationTest, ATranslationIsShownOnceAndHiddenAfterItsDisplayTime) {
  UseDisplayTimes();
  StartWith(Config1080(700));
  ASSERT_TRUE(live().StartLive());
  FinishCycle("Yes.");
  EXPECT_TRUE(app->overlay()->isVisible());
  EXPECT_FALSE(live().overlayHidden());

  // With display times on, 1001 ms on the fake clock is enough for HideExpiredOverlay to hide
  // "Yes."; the expiry check happens only because the test calls it.
  clock.Advance(1001);
  live().HideExpiredOverlay();
  EXPECT_FALSE(app->overlay()->isVisible());
  // The same line again paints nothing, so the overlay stays hidden.
  FinishCycle("Yes.");
  EXPECT_FALSE(app->overlay()->isVisible());
  // A different line shows again.
  FinishCycle("Follow me.");
  EXPECT_TRUE(app->overlay()->isVisible());
}

// "Thank you.", a pause without subtitle, "Thank you." again: two utterances, both shown. A pause
// is a cycle without a first line or one whose first line reads empty.
TEST_F(LiveTranslationTest, ALineRepeatedAfterAPauseIsShownAgain) {
  UseDisplayTimes();
  StartWith(Config1080(700));
  ASSERT_TRUE(live().StartLive());
  const std::vector<std::function<void()>> pauses = {
      [this] { emit live().cycle().firstLineLeft(); }, [this] { FinishCycle(""); }};
  // Both kinds of pause are run in turn, each through show, expire, repeat, pause and show again;
  // each pass ends with the overlay hidden, so the next starts from the same state.
  for (const auto& pause : pauses) {
    pause();
    FinishCycle("Yes.");
    ASSERT_TRUE(app->overlay()->isVisible());
    clock.Advance(1001);
    live().HideExpiredOverlay();
    // Still on screen after its display time: not shown again.
    FinishCycle("Yes.");
    ASSERT_FALSE(app->overlay()->isVisible());
    pause();
    FinishCycle("Yes.");
    EXPECT_TRUE(app->overlay()->isVisible());
    clock.Advance(1001);
    live().HideExpiredOverlay();
  }
}

// Counts how often a widget was hidden.
class HideCounter : public QObject {
 public:
  // eventFilter returns false, so each counted Hide event still reaches the widget.
  explicit HideCounter(QWidget& widget) { widget.installEventFilter(this); }
  int hides = 0;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Hide) ++hides;
    return false;
  }
};

// Without UseDisplayTimes the overlay follows the subtitle, so even 60 s on the clock does not
// hide it while its line stays on screen.
TEST_F(LiveTranslationTest, TheTranslationStaysAsLongAsItsLineAndGoesWithIt) {
  StartWith(Config1080(700));
  ASSERT_TRUE(live().StartLive());
  OverlayWindow& overlay = *app->overlay();
  // isVisible is only checked after each step, so a hide and re-show between two translations
  // would be missed without counting Hide events.
  HideCounter counter(overlay);
  FinishCycle("Yes.");
  ASSERT_TRUE(overlay.isVisible());
  const QImage yes = overlay.shownImage();
  clock.Advance(60000);
  live().HideExpiredOverlay();
  EXPECT_TRUE(overlay.isVisible()) << "hidden while its line was still on screen";

  // Another line takes the shown one's place at once.
  FinishCycle("Follow me.");
  EXPECT_TRUE(overlay.isVisible());
  EXPECT_NE(overlay.shownImage(), yes);
  EXPECT_EQ(counter.hides, 0) << "an empty overlay was shown between two translations";

  // A line without a translation must not keep the last one on show.
  FinishCycle("Words nobody translated.");
  EXPECT_FALSE(overlay.isVisible());
  FinishCycle("Yes.");
  EXPECT_TRUE(overlay.isVisible());
  // The line leaves the screen: the translation goes with it.
  emit live().cycle().firstLineLeft();
  EXPECT_FALSE(overlay.isVisible());
  EXPECT_TRUE(live().overlayHidden());
}

TEST_F(LiveTranslationTest, ABrokenFileIsReportedOnceAndStopsLiveTranslation) {
  StartWith(Config1080(700));
  // Dropping table a after the file is open makes the first lookup fail, so the error comes from
  // handling the cycle's result, not from start-up.
  ASSERT_TRUE(app->translationFile()->database().Exec("DROP TABLE a"));
  ASSERT_TRUE(live().StartLive());
  FinishCycle("Yes.");
  ASSERT_EQ(dialogs.errors.size(), 1u);
  EXPECT_EQ(dialogs.errors[0].title, "Chyba");
  EXPECT_TRUE(dialogs.errors[0].text.contains("no such table: a"))
      << dialogs.errors[0].text.toStdString();
  EXPECT_FALSE(live().liveRunning());
  EXPECT_EQ(app->controlWindow()->statusLine()->text(), "Stav: zastaveno.");
}

TEST_F(LiveTranslationTest, AScreenThatCannotBeCopiedEndsTheProgramWithAFailure) {
  StartWith(Config1080(700));
  ASSERT_TRUE(live().StartLive());
  // A capture failure ends the program rather than stopping live translation: one box, an end
  // request and a non-zero exit status.
  emit live().captureFailed();
  ASSERT_EQ(dialogs.errors.size(), 1u);
  EXPECT_EQ(dialogs.errors[0].text, "Nelze zachytit okno.");
  EXPECT_TRUE(app->endRequested());
  EXPECT_NE(app->exitStatus(), 0);
}

// Stopping forgets the last shown line, so the same "Yes." after a restart is painted again
// instead of being treated as a repeat.
TEST_F(LiveTranslationTest, AfterStopTheSameTranslationCanBeShownAgain) {
  StartWith(Config1080(700));
  ASSERT_TRUE(live().StartLive());
  FinishCycle("Yes.");
  live().StopLive();
  ASSERT_TRUE(live().StartLive());
  EXPECT_FALSE(app->overlay()->isVisible());
  FinishCycle("Yes.");
  EXPECT_TRUE(app->overlay()->isVisible());
}

// Live translation is never started, so neither a cycle result nor 10 s on the clock lead
// HideExpiredOverlay to hide the overlay.
TEST_F(LiveTranslationTest, TheOverlayIsNotHiddenByTheTimerWhileLiveTranslationIsOff) {
  StartWith(Config1080(700));
  FinishCycle("Yes.");
  clock.Advance(10000);
  live().HideExpiredOverlay();
  EXPECT_TRUE(app->overlay()->isVisible());
}

TEST_F(LiveTranslationTest, PressingTheOverlayDuringLiveTranslationStopsIt) {
  StartWith(Config1080(700));
  ASSERT_TRUE(live().StartLive());
  FinishCycle("Yes.");
  emit app->overlay()->leftButtonPressed();
  EXPECT_FALSE(live().liveRunning());
  EXPECT_EQ(app->controlWindow()->statusLine()->text(), "Stav: zastaveno.");
}

// Expected band for Config1080(700) on the 1920-wide monitor: x = 960 − 800/2 = 560, a one-line
// band 31 high at row 900, second row offset 15.
TEST_F(LiveTranslationTest, TheBandIsCentredFromTheMonitorLeftOfTheLastCheck) {
  StartWith(Config1080(700));
  ASSERT_TRUE(live().StartLive());
  const CaptureSetup setup = live().CurrentSetup();
  EXPECT_TRUE(setup.oneLine);
  EXPECT_EQ(setup.band.x, 960 - 400);
  EXPECT_EQ(setup.band.y, 900);
  EXPECT_EQ(setup.band.width, 800);
  EXPECT_EQ(setup.band.height, 31);
  EXPECT_EQ(setup.rows.r2, 15);
}

// A text box is read whole, with its rows and the name box above them, live and while a scan is
// recorded.
TEST_F(LiveTranslationTest, ATextBoxBandCoversItsRowsAndNameBox) {
  // Expected band: the top moves up by nameBoxAbove, 900 − 50 = 850; the height covers the name
  // box, two gaps between three rows and one row, 50 + 2·40 + 31 = 161; the width stays 800.
  TextStyle style;
  style.alignment = TextStyle::Alignment::kLeft;
  style.rows = 3;
  style.rowSpacing = 40;
  style.nameBoxAbove = 50;
  style.ink = TextStyle::Ink::kAnyLight;
  StartWith(Config1080(700), style);
  // CurrentSetup must give the same band whether the capture is stopped or live.
  for (const bool running : {false, true}) {
    SCOPED_TRACE(running ? "live" : "stopped");
    if (running) {
      ASSERT_TRUE(live().StartLive());
    }
    const CaptureSetup setup = live().CurrentSetup();
    EXPECT_EQ(setup.style, style);
    EXPECT_EQ(setup.rowHeight, 31);
    EXPECT_EQ(setup.band.y, 900 - 50);
    EXPECT_EQ(setup.band.height, 50 + 2 * 40 + 31);
    EXPECT_EQ(setup.band.width, 800);
  }
}

// A game not yet started, or closed for a while: one line says so, no box, and reading goes on;
// once a window is read, the line names it.
TEST_F(LiveTranslationTest, WhileTheGameWindowIsMissingTheStatusLineSaysSoUntilItIsBack) {
  // "Yes." is drawn inside the band, and the fake reads through the game window, which it reports
  // as missing.
  screen.SetDesktop(DesktopWithTexts({{QRect(860, 905, 200, 20), "Yes."}}));
  screen.readsWindow = true;
  screen.windowMissing = true;
  StartWith(Config1080(700));
  ASSERT_TRUE(live().StartLive());
  const QLabel* status = app->controlWindow()->statusLine();
  // Three due cycles with no window: the status line says so each time, no box appears and the
  // cycle stays active.
  for (int cycle = 0; cycle < 3; ++cycle) {
    clock.Advance(CaptureCycle::kCyclePeriodMs);
    live().cycle().StartCycleIfDue();
    EXPECT_EQ(status->text(), "Okno hry nenalezeno");
  }
  EXPECT_TRUE(dialogs.errors.empty());
  EXPECT_TRUE(live().cycle().active());

  screen.windowMissing = false;
  clock.Advance(CaptureCycle::kCyclePeriodMs);
  live().cycle().StartCycleIfDue();
  // Cycles finish asynchronously, so the status is waited for rather than checked at once.
  ASSERT_TRUE(QTest::qWaitFor([&] { return status->text() == "Stav: běží..."; }, 5000))
      << status->text().toStdString();
  // Which window is read, once its title is known.
  screen.windowTitle = "Demo";
  clock.Advance(CaptureCycle::kCyclePeriodMs);
  live().cycle().StartCycleIfDue();
  ASSERT_TRUE(QTest::qWaitFor([&] { return status->text() == "Okno: Demo"; }, 5000))
      << status->text().toStdString();
  live().StopLive();
  EXPECT_EQ(status->text(), "Stav: zastaveno.");
}

// Started from the game's launcher or a desktop shortcut: no click needed, by the command line's
// --start or by the setting; otherwise the program waits for Start.
TEST_F(LiveTranslationTest, StartOnLaunchStartsWithoutAClick) {
  const struct {
    bool option;
    bool setting;
  } cases[] = {{false, false}, {true, false}, {false, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.option) + std::to_string(c.setting));
    MakeTranslation("empty",
                    [](TranslationFile& file) { file.InsertConfig("c", Config1080(700)); });
    Settings settings;
    settings.startOnLaunch = c.setting;
    ASSERT_TRUE(SaveSettings(settings));
    StartApp(RunMode::Player, c.option);
    ASSERT_EQ(startStatus, 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(live().liveRunning(), c.option || c.setting);
    app->End();
    app.reset();
    // The file is removed so the next case's MakeTranslation starts a fresh one.
    QFile::remove(TranslationFile::PathFor("empty"));
  }
}

// A windowed game moved: the band follows its window, and the translation follows with it.
TEST_F(LiveTranslationTest, TheOverlayFollowsTheBandWhenTheGamesWindowMoves) {
  screen.readsWindow = true;
  StartWith(Config1080(700));
  ASSERT_TRUE(live().StartLive());
  // Config1080(700) puts the overlay at (460, 700); a band shift of (100, −50) should move it to
  // (560, 650).
  EXPECT_EQ(app->overlay()->pos(), QPoint(960 - 500, 700));
  screen.bandShift = QPoint(100, -50);
  clock.Advance(CaptureCycle::kCyclePeriodMs);
  live().cycle().StartCycleIfDue();
  ASSERT_TRUE(QTest::qWaitFor([&] { return app->overlay()->pos() == QPoint(560, 650); }, 5000))
      << app->overlay()->pos().x() << "," << app->overlay()->pos().y();
}

// One misreading must not lose a line that stays on screen unchanged: a text that finds nothing
// has the engine read the line again.
TEST_F(LiveTranslationTest, AMisreadLineIsReadAgainAndItsTranslationShown) {
  screen.SetDesktop(DesktopWithTexts({{QRect(860, 905, 200, 20), "Follow me."}}));
  // The first OCR reading is wrong; the second, on an unchanged picture, returns the line that has
  // a translation.
  ocrScript = {"Hollow mo.", "Follow me."};
  StartWith(Config1080(700));
  ASSERT_TRUE(live().StartLive());
  OverlayWindow& overlay = *app->overlay();
  // Steps by the check period for at most two cycle periods, stopping once the overlay shows;
  // exactly two OCR readings show the line was read again, but not a third time.
  for (qint64 waited = 0; waited <= 2 * CaptureCycle::kCyclePeriodMs && !overlay.isVisible();
       waited += CaptureCycle::kCheckPeriodMs) {
    clock.Advance(CaptureCycle::kCheckPeriodMs);
    live().cycle().StartCycleIfDue();
    ASSERT_TRUE(CycleComesToRest(live().cycle()));
  }
  EXPECT_TRUE(overlay.isVisible());
  EXPECT_EQ(ocr->lines().size(), 2u);
}

TEST_F(LiveTranslationTest, CaptureProblemsAreShownInABoxFromTheMainLoop) {
  StartWith(Config1080(700));
  // Both signals are emitted outside the main loop; their boxes appear only after processEvents,
  // in the order emitted.
  emit live().cycle().lineImageUnwritable("/games/data");
  emit live().cycle().ocrUnavailable(
      {UiText::kOcrHelperNotStarted, {"/bin/ocr%2", "no such file"}});
  EXPECT_TRUE(dialogs.errors.empty());
  QCoreApplication::processEvents();
  ASSERT_EQ(dialogs.errors.size(), 2u);
  EXPECT_EQ(dialogs.errors[0].title, "Chyba");
  EXPECT_TRUE(dialogs.errors[0].text.startsWith(QString::fromUtf8("Do složky /games/data")))
      << dialogs.errors[0].text.toStdString();
  EXPECT_EQ(dialogs.errors[1].text,
            QString::fromUtf8("Rozpoznávání textu nemůže běžet: pomocný program OCR /bin/ocr%2 "
                              "nelze spustit (no such file)."));
}

// Values from a file may be far beyond any screen; the grab never leaves the chosen monitor.
TEST_F(LiveTranslationTest, TheBandStaysOnTheChosenMonitorWhateverTheFileSays) {
  constexpr int kMax = std::numeric_limits<int>::max();
  // A huge top gives an empty band at y kMax; a huge height and width give the whole monitor; a
  // top of −50 with height 100 is clipped to y 0 and height 50, x still 560. x is compared only
  // for a non-empty band.
  const struct {
    int bandTop, lineHeight, bandWidth;
    Band expected;
  } cases[] = {
      {kMax, kMax, kMax, {0, kMax, 0, 0}},
      {0, 20000, 30000, {0, 0, 1920, 1080}},
      {-50, 100, 800, {560, 0, 800, 50}},
  };
  for (const auto& c : cases) {
    CaptureConfig config = Config1080(700);
    config.bandTop = c.bandTop;
    config.lineHeight = c.lineHeight;
    config.bandWidth = c.bandWidth;
    StartWith(config);
    ASSERT_TRUE(live().StartLive());
    const Band band = live().CurrentSetup().band;
    EXPECT_EQ(band.y, c.expected.y) << c.bandTop;
    EXPECT_EQ(band.width, c.expected.width) << c.bandTop;
    EXPECT_EQ(band.height, c.expected.height) << c.bandTop;
    if (band.width > 0) {
      EXPECT_EQ(band.x, c.expected.x) << c.bandTop;
    }
    live().StopLive();
    app.reset();
    QFile::remove(TranslationFile::PathFor("empty"));
  }
}

TEST_F(LiveTranslationTest, BandAndOverlayFarBeyondTheMonitorStayOnItAndTheCycleRuns) {
  constexpr int kMax = std::numeric_limits<int>::max();
  constexpr int kMin = std::numeric_limits<int>::min();
  // Every value at one extreme at once: the overlay stays on the monitor, at y 1000 (1080 − 80)
  // for kMax and 0 for kMin, and one full cycle must reach Idle with OCR finished, without an
  // error box or an end request.
  const struct {
    int value;
    int overlayY;
  } cases[] = {{kMax, 1080 - 80}, {kMin, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    CaptureConfig config = Config1080(c.value);
    config.bandTop = c.value;
    config.secondLineOffset = c.value;
    config.lineHeight = kMax;
    config.twoLineHeight = kMax;
    config.bandWidth = c.value;
    StartWith(config);
    EXPECT_EQ(app->overlay()->pos(), QPoint(960 - 500, c.overlayY));
    ASSERT_TRUE(live().StartLive());
    clock.Advance(CaptureCycle::kCyclePeriodMs + 1);
    live().cycle().StartCycleIfDue();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
          return live().cycle().state() == CaptureCycle::State::Idle &&
                 !live().cycle().ocrRunning();
        },
        5000));
    EXPECT_FALSE(app->endRequested());
    EXPECT_TRUE(dialogs.errors.empty());
    live().StopLive();
    app.reset();
    QFile::remove(TranslationFile::PathFor("empty"));
  }
}

}  // namespace
