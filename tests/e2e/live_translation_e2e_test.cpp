#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QTest>

#include "e2e/game_window.h"
#include "e2e/varnolet_process.h"
#include "e2e/x_desktop.h"
#include "settings/settings.h"
#include "support/new_translation_file.h"
#include "translation/translation_file.h"

namespace {

constexpr int kSubtitleTop = 900;
constexpr int kOverlayTop = 600;
const QRect kOverlayArea(460, kOverlayTop, 1000, 80);
const QSize kControlWindowSize(220, 355);

// Two scenes that both contain "Yes.", translated differently: only the story context tells
// which one is meant.
void MakeTranslation(const QString& path) {
  auto file = NewTranslationFile(path);
  ASSERT_TRUE(file);
  file->InsertConfig("1920x1080", Config1080(kOverlayTop));
  const qint64 garden = file->InsertCategory("Garden", 1);
  const qint64 cellar = file->InsertCategory("Cellar", 1);
  const qint64 guard = file->InsertCharacter("Guard");
  file->InsertLine("Follow me.", "Pojď za mnou.", 0, garden, guard);
  file->InsertLine("Yes.", "Ano, pane, hned jsem tam.", 1, garden, 0);
  file->InsertLine("Wait here.", "Počkej tady.", 0, cellar, 0);
  file->InsertLine("Yes.", "Jo.", 1, cellar, 0);
}

// Columns of the overlay area holding the translation's text colour (light yellow).
struct TextSpan {
  int first = -1;
  int last = -1;
  int width() const { return first < 0 ? 0 : last - first + 1; }
};

TextSpan YellowSpan() {
  const QImage shot = x_desktop::Grab(kOverlayArea);
  TextSpan span;
  for (int x = 0; x < shot.width(); ++x) {
    for (int y = 0; y < shot.height(); ++y) {
      const QColor c = shot.pixelColor(x, y);
      if (c.red() > 200 && c.green() > 200 && c.blue() > 60 && c.blue() < 140) {
        if (span.first < 0) span.first = x;
        span.last = x;
        break;
      }
    }
  }
  return span;
}

// Waits until the overlay shows a translation whose text width satisfies `accept`.
TextSpan WaitForTranslation(const std::function<bool(int)>& accept, int timeoutMs = 8000) {
  TextSpan span;
  (void)QTest::qWaitFor(
      [&] {
        span = YellowSpan();
        return accept(span.width());
      },
      timeoutMs);
  return span;
}

// Runs with each OCR engine the `ocr_engine` setting offers.
class LiveTranslationEndToEnd : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    const QSize screen = QGuiApplication::primaryScreen()->size();
    if (screen != QSize(1920, 1080)) GTEST_SKIP() << "needs a 1920x1080 X screen";
    game.setGeometry(0, 0, 1920, 1080);
    game.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&game));
  }

  GameWindow game{kSubtitleTop};
};

TEST_P(LiveTranslationEndToEnd, TranslatesSubtitlesByContextHidesThemAndStopsOnAClick) {
  VarnoletProcess varnolet;
  MakeTranslation(varnolet.workDir().filePath("tr/story.tr"));
  Settings settings;
  settings.currentTitles = "story";
  settings.ocrEngine = GetParam();
  ASSERT_TRUE(SaveSettings(settings, varnolet.workDir().filePath("data/settings.txt")));

  game.ShowSubtitle("Follow me.");
  varnolet.Start();
  const auto control = x_desktop::WaitForWindow(varnolet.pid(), kControlWindowSize, 10000);
  ASSERT_TRUE(control) << "the control window did not appear";
  x_desktop::Click(control->topLeft() + QPoint(160, 207));

  const TextSpan follow = WaitForTranslation([](int width) { return width > 0; });
  ASSERT_GT(follow.width(), 0) << "no translation appeared over the game";

  // The first scene's "Yes." is the long answer; after the cellar scene it is the short one.
  game.ShowSubtitle("Yes.");
  const TextSpan gardenYes =
      WaitForTranslation([&](int width) { return width > 0 && width != follow.width(); });
  game.ShowSubtitle("Wait here.");
  const TextSpan cellar =
      WaitForTranslation([&](int width) { return width > 0 && width != gardenYes.width(); });
  game.ShowSubtitle("Yes.");
  const TextSpan cellarYes =
      WaitForTranslation([&](int width) { return width > 0 && width != cellar.width(); });
  ASSERT_GT(cellarYes.width(), 0);
  EXPECT_GT(gardenYes.width(), cellarYes.width() * 3)
      << "the repeated line was not resolved by its scene";

  // "Jo." stays one second; then the overlay hides and does not come back for the same line.
  EXPECT_EQ(WaitForTranslation([](int width) { return width == 0; }, 4000).width(), 0);
  QTest::qWait(1500);
  EXPECT_EQ(YellowSpan().width(), 0) << "the same translation was shown a second time";

  // A click on the visible overlay stops live translation: the idle picture comes back.
  game.ShowSubtitle("Follow me.");
  const TextSpan again = WaitForTranslation([](int width) { return width > 0; });
  ASSERT_GT(again.width(), 0);
  x_desktop::Click(QPoint(kOverlayArea.x() + (again.first + again.last) / 2, kOverlayTop + 50));
  const QImage idle(varnolet.workDir().filePath("data/bg.bmp"));
  ASSERT_FALSE(idle.isNull());
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        const QImage shot = x_desktop::Grab(QRect(kOverlayArea.topLeft(), idle.size()));
        return shot.pixel(idle.width() / 2, idle.height() / 2) ==
               idle.convertToFormat(QImage::Format_RGB32)
                   .pixel(idle.width() / 2, idle.height() / 2);
      },
      5000))
      << "the overlay did not return to the idle picture";

  EXPECT_EQ(varnolet.Terminate(), 0);
}

INSTANTIATE_TEST_SUITE_P(Engines, LiveTranslationEndToEnd,
                         ::testing::Values("resident", "process"));

}  // namespace
