#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <algorithm>
#include <cstdlib>

#include "demo_layout.h"
#include "e2e/demo_game_process.h"
#include "e2e/varnolet_process.h"
#include "e2e/waits.h"
#include "e2e/x_desktop.h"
#include "settings/settings.h"
#include "support/qt_printers.h"
#include "translation/database.h"
#include "translation/translation_assets.h"

namespace {

// Where the demo translation's 1920x1080 configuration puts the overlay.
constexpr int kOverlayTop = 756;
const QRect kOverlayArea(460, kOverlayTop, 1000, 80);
const QSize kControlWindowSize(220, 355);

// Columns and rows of the overlay area holding the translation's text colour (light yellow).
struct TextSpan {
  int first = -1;
  int last = -1;
  bool topRow = false;
  bool bottomRow = false;
  int width() const { return first < 0 ? 0 : last - first + 1; }
};

TextSpan YellowSpan() {
  const QImage shot = x_desktop::Grab(kOverlayArea);
  TextSpan span;
  for (int y = 0; y < shot.height(); ++y) {
    for (int x = 0; x < shot.width(); ++x) {
      if (!x_desktop::IsTranslationYellow(shot.pixelColor(x, y))) continue;
      if (span.first < 0 || x < span.first) span.first = x;
      span.last = std::max(span.last, x);
      (y < 38 ? span.topRow : span.bottomRow) = true;
    }
  }
  return span;
}

// Waits until the overlay shows a translation that `accept` takes.
TextSpan WaitForTranslation(const std::function<bool(const TextSpan&)>& accept) {
  TextSpan span;
  (void)QTest::qWaitFor(
      [&] {
        span = YellowSpan();
        return accept(span);
      },
      kDeadlineMs);
  return span;
}

// How long a test watches for something that must not happen: several capture cycles.
constexpr int kWatchMs = 1500;

bool Shown(const TextSpan& span) { return span.width() > 0; }

// How wide a one-row translation is drawn in the overlay's font.
int TextWidth(const QString& shown) {
  return QFontMetrics(TranslationFont("Arial")).horizontalAdvance(shown);
}

// Whether the measured width is nearer to the expected translation than to the other one.
::testing::AssertionResult ShowsRatherThan(const TextSpan& span, const QString& expected,
                                           const QString& other) {
  const int width = span.width();
  if (std::abs(width - TextWidth(expected)) < std::abs(width - TextWidth(other))) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure()
         << "shown " << width << " px wide; \"" << expected.toStdString() << "\" is "
         << TextWidth(expected) << ", \"" << other.toStdString() << "\" is " << TextWidth(other);
}

// The demo game at 1920x1080 and Varnolet on the demo translation, chapter 1, with the OCR engine
// the test names.
class LiveTranslationOnDemoGame : public ::testing::Test {
 protected:
  void SetUp() override {
    if (QGuiApplication::primaryScreen()->size() != QSize(1920, 1080)) {
      GTEST_SKIP() << "needs a 1920x1080 X screen";
    }
    ASSERT_TRUE(game.Start()) << "the demo game did not start";
    QFile::copy(RunDir() + "/tr/demo.tr", varnolet.workDir().filePath("tr/demo.tr"));
  }

  void UseEngine(const QString& engine) {
    Settings settings;
    settings.currentTitles = "demo";
    settings.configCombo = DemoConfigPosition(QSize(1920, 1080));
    settings.chapterCombo = 1;  // chapter 1
    settings.ocrEngine = engine;
    ASSERT_TRUE(SaveSettings(settings, varnolet.workDir().filePath("data/settings.txt")));
  }

  // Whether the overlay shows the idle picture (live translation stopped) in its place.
  bool IdlePictureShown() {
    const QImage idle =
        QImage(varnolet.workDir().filePath("data/bg.bmp")).convertToFormat(QImage::Format_RGB32);
    const QPoint middle(idle.width() / 2, idle.height() / 2);
    return !idle.isNull() &&
           x_desktop::Grab(QRect(kOverlayArea.topLeft(), idle.size())).pixel(middle) ==
               idle.pixel(middle);
  }

  DemoGameProcess game;
  VarnoletProcess varnolet;
};

// Runs with each OCR engine the `ocr_engine` setting offers.
class LiveTranslationEndToEnd : public LiveTranslationOnDemoGame,
                                public ::testing::WithParamInterface<const char*> {};

TEST_P(LiveTranslationEndToEnd, TranslatesSubtitlesByContextHidesThemAndStopsOnAClick) {
  UseEngine(GetParam());
  game.ShowSubtitle("Halt! Who goes there?");
  varnolet.Start();
  const auto control = x_desktop::WaitForWindow(varnolet.pid(), kControlWindowSize);
  ASSERT_TRUE(control) << "the control window did not appear";
  x_desktop::Click(control->topLeft() + QPoint(160, 207));
  const TextSpan halt = WaitForTranslation(Shown);
  ASSERT_TRUE(Shown(halt)) << "no translation appeared over the game";

  // "Yes." is said at the gate and in the mill; the scene last seen decides which it is.
  const QString gateYes = "Strážný: Ano, projdi.";
  const QString millYes = "Starý Tom: Jo, to jsem já.";
  game.ShowSubtitle("Yes.");
  const TextSpan atGate =
      WaitForTranslation([&](const TextSpan& s) { return Shown(s) && s.width() != halt.width(); });
  EXPECT_TRUE(ShowsRatherThan(atGate, gateYes, millYes));

  game.ShowSubtitle("Who is there? Come closer to the fire.");
  const TextSpan fire = WaitForTranslation(
      [&](const TextSpan& s) { return Shown(s) && s.width() != atGate.width(); });
  game.ShowSubtitle("Yes.");
  const TextSpan inMill =
      WaitForTranslation([&](const TextSpan& s) { return Shown(s) && s.width() != fire.width(); });
  EXPECT_TRUE(ShowsRatherThan(inMill, millYes, gateYes));

  // A translation with a row break is shown in two rows.
  game.ShowSubtitle("The key was under the old stone,");
  const TextSpan twoRows = WaitForTranslation([](const TextSpan& s) { return s.topRow; });
  EXPECT_TRUE(twoRows.topRow && twoRows.bottomRow);

  // "Děkuji." goes when "Thank you." leaves the screen, and does not come back without it.
  game.ShowSubtitle("Thank you.");
  ASSERT_TRUE(Shown(WaitForTranslation([](const TextSpan& s) { return !s.topRow && Shown(s); })));
  game.ShowSubtitle("");
  EXPECT_FALSE(Shown(WaitForTranslation([](const TextSpan& s) { return !Shown(s); })));
  EXPECT_FALSE(QTest::qWaitFor([] { return Shown(YellowSpan()); }, kWatchMs))
      << "the translation came back without its line";

  // A click on the visible overlay stops live translation: the idle picture comes back.
  game.ShowSubtitle("Halt! Who goes there?");
  const TextSpan again = WaitForTranslation(Shown);
  ASSERT_TRUE(Shown(again));
  x_desktop::Click(QPoint(kOverlayArea.x() + (again.first + again.last) / 2, kOverlayTop + 50));
  EXPECT_TRUE(QTest::qWaitFor([&] { return IdlePictureShown(); }, kDeadlineMs))
      << "the overlay did not return to the idle picture";

  EXPECT_EQ(varnolet.Terminate(), 0);
}

INSTANTIATE_TEST_SUITE_P(Engines, LiveTranslationEndToEnd,
                         ::testing::Values("resident", "process"));

// The game keeps the keyboard, as a full-screen game does: the keys the program takes from the
// desktop (the default settings) start live translation, hide and show the translation and stop.
TEST_F(LiveTranslationOnDemoGame, GlobalKeysStartHideShowAndStopLiveTranslation) {
  UseEngine("resident");
  game.ShowSubtitle("Halt! Who goes there?");
  varnolet.Start();
  ASSERT_TRUE(x_desktop::WaitForWindow(varnolet.pid(), kControlWindowSize))
      << "the control window did not appear";
  ASSERT_TRUE(WaitUntilIdle(varnolet.pid()));
  ASSERT_TRUE(IdlePictureShown());
  x_desktop::PressKeyIn(game.pid(), "ctrl+alt+t");
  // The idle picture has light-yellow letters too: the translation shows in its place.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !IdlePictureShown() && Shown(YellowSpan()); },
                              kDeadlineMs))
      << "Ctrl+Alt+T did not start live translation";

  x_desktop::Xdotool({"key", "ctrl+alt+h"});
  EXPECT_FALSE(Shown(WaitForTranslation([](const TextSpan& s) { return !Shown(s); })))
      << "Ctrl+Alt+H did not hide the translation";
  // NumLock on: the same key still reaches the program.
  x_desktop::Xdotool({"key", "Num_Lock", "ctrl+alt+h", "Num_Lock"});
  EXPECT_TRUE(Shown(WaitForTranslation(Shown))) << "Ctrl+Alt+H did not show it again";

  x_desktop::Xdotool({"key", "ctrl+alt+t"});
  EXPECT_TRUE(QTest::qWaitFor([&] { return IdlePictureShown(); }, kDeadlineMs))
      << "Ctrl+Alt+T did not stop live translation";
  EXPECT_EQ(varnolet.Terminate(), 0);
}

// The translation is on screen exactly as long as its line: a subtitle shown for nine seconds
// stays translated until it leaves, and the translation goes within 0.2 s after it.
TEST_F(LiveTranslationOnDemoGame, ATranslationStaysAsLongAsItsSubtitleAndGoesWithIt) {
  UseEngine("resident");
  game.ShowSubtitle("");
  varnolet.Start();
  const auto control = x_desktop::WaitForWindow(varnolet.pid(), kControlWindowSize);
  ASSERT_TRUE(control) << "the control window did not appear";
  // A click before the program has settled after start-up may miss the button.
  ASSERT_TRUE(WaitUntilIdle(varnolet.pid()));
  x_desktop::Click(control->topLeft() + QPoint(160, 207));
  QTest::qWait(1000);  // live translation runs over an empty band

  game.ShowSubtitle("Thank you.");
  QElapsedTimer onScreen;
  onScreen.start();
  ASSERT_TRUE(Shown(WaitForTranslation(Shown))) << "no translation appeared";
  while (onScreen.elapsed() < 9000) {
    ASSERT_TRUE(Shown(YellowSpan()))
        << "hidden " << onScreen.elapsed() << " ms after its line came";
    QTest::qWait(100);
  }
  game.ShowSubtitle("");
  QElapsedTimer sinceLeaving;
  sinceLeaving.start();
  ASSERT_TRUE(QTest::qWaitFor([] { return !Shown(YellowSpan()); }, 5000));
  EXPECT_LE(sinceLeaving.elapsed(), 200) << "the translation stayed after its line left";
  EXPECT_EQ(varnolet.Terminate(), 0);
}

// A failing lookup shows a box from inside the capture cycle; a signal while it is open ends the
// program in order, without releasing the capture under the running cycle.
TEST_F(LiveTranslationOnDemoGame, ASignalWhileALookupErrorIsShownEndsTheProgram) {
  UseEngine("resident");
  {
    std::unique_ptr<Database> file =
        Database::Open(varnolet.workDir().filePath("tr/demo.tr"), nullptr);
    ASSERT_TRUE(file);
    ASSERT_TRUE(
        file->Exec("ALTER TABLE a RENAME COLUMN a TO z"));  // every lookup reads the speaker
  }
  game.ShowSubtitle("Halt! Who goes there?");
  varnolet.Start();
  const auto control = x_desktop::WaitForWindow(varnolet.pid(), kControlWindowSize);
  ASSERT_TRUE(control) << "the control window did not appear";
  x_desktop::Click(control->topLeft() + QPoint(160, 207));
  // Neither the control window, the overlay nor the desktop (which may be listed as well).
  const auto isBox = [](const QRect& window) {
    return window.size() != kControlWindowSize && window.size() != kOverlayArea.size() &&
           window.width() < 1000;
  };
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        const std::vector<QRect> windows = x_desktop::VisibleWindows(varnolet.pid());
        return std::any_of(windows.begin(), windows.end(), isBox);
      },
      kDeadlineMs))
      << "no error box appeared";
  EXPECT_FALSE(QTest::qWaitFor(
      [&] {
        const std::vector<QRect> windows = x_desktop::VisibleWindows(varnolet.pid());
        return std::count_if(windows.begin(), windows.end(), isBox) > 1;
      },
      kWatchMs))
      << "more than one box";

  EXPECT_EQ(varnolet.Terminate(), 0);
}

// Configurations are in physical pixels: on a screen scaled by two the same configuration still
// captures the subtitle, and the overlay still covers its 1000 x 80 physical pixels.
TEST_F(LiveTranslationOnDemoGame, TranslatesOnAScreenScaledByTwo) {
  UseEngine("resident");
  game.ShowSubtitle("Halt! Who goes there?");
  varnolet.Start({}, {"QT_SCALE_FACTOR=2"});
  const auto control = x_desktop::WaitForWindow(varnolet.pid(), kControlWindowSize * 2);
  ASSERT_TRUE(control) << "the control window did not appear at twice its size";
  x_desktop::Click(control->topLeft() + QPoint(160, 207) * 2);
  const TextSpan shown = WaitForTranslation(Shown);
  ASSERT_TRUE(Shown(shown)) << "no translation appeared in the configured overlay area";
  EXPECT_NEAR((shown.first + shown.last) / 2, 500, 30) << "the overlay is not centred";
  EXPECT_TRUE(shown.bottomRow && !shown.topRow);
  EXPECT_EQ(varnolet.Terminate(), 0);
}

}  // namespace
