// Varnolet on Wayland desktops, through XWayland: real compositors started by the test on a
// headless output, the demo game full screen, Varnolet in front of it with the default capture.

#include <gtest/gtest.h>

#include <QTest>
#include <functional>

#include "demo_layout.h"
#include "e2e/wayland_session.h"
#include "e2e/x_desktop.h"
#include "settings/settings.h"
#include "support/qt_printers.h"

namespace {

const QSize kControlWindowSize(220, 355);
const QSize kOverlaySize(1000, 80);
// Where the demo translation's 1920x1080 configuration puts the overlay.
const QPoint kOverlayPlace(460, 756);
constexpr int kTranslationTimeoutMs = 30000;

void EndPrograms(QProcess& varnolet, QProcess& game) {
  varnolet.terminate();
  varnolet.waitForFinished(10000);
  game.closeWriteChannel();
  game.waitForFinished(5000);
}

class WaylandEndToEnd : public ::testing::TestWithParam<WaylandSession::Compositor> {};

TEST_P(WaylandEndToEnd, TranslatesTheGameInTheOverlayAtItsPlace) {
  WaylandSession session(GetParam());
  if (const QString why = session.Unavailable(); !why.isEmpty()) {
    GTEST_SKIP() << why.toStdString();
  }
  const QString failure = session.Start();
  ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();

  std::unique_ptr<QProcess> game = session.Run("varnolet-demo-game", {"--stdin"});
  ASSERT_TRUE(session.WaitForWindow(game->processId(), QSize(1920, 1080), 20000))
      << "the demo game did not come up full screen";
  game->write("Halt! Who goes there?\n");

  Settings settings;
  settings.currentTitles = "demo";
  settings.configCombo = DemoConfigPosition(QSize(1920, 1080));
  settings.chapterCombo = 1;  // chapter 1
  ASSERT_TRUE(SaveSettings(settings, session.runDir() + "/data/settings.txt"));
  session.HandOverFiles();
  std::unique_ptr<QProcess> varnolet = session.Run("varnolet", {});
  const auto control = session.WaitForWindow(varnolet->processId(), kControlWindowSize, 20000);
  ASSERT_TRUE(control) << "the control window did not appear";
  // The overlay stands at its place from the start, showing its idle picture until Start.
  const auto idle = session.WaitForWindow(varnolet->processId(), kOverlaySize, 20000);
  ASSERT_TRUE(idle) << "the overlay did not appear";
  EXPECT_EQ(idle->second.topLeft(), kOverlayPlace) << "the overlay is not at its place";
  const int idleWidth = x_desktop::YellowTextWidth(session.WindowContent(idle->first));

  if (!session.ClicksReachWindows()) {
    // What Varnolet reads there without a click: the game's own window, subtitle included.
    const auto gameWindow = session.WaitForWindow(game->processId(), QSize(1920, 1080), 0);
    ASSERT_TRUE(gameWindow);
    const QImage content = session.WindowContent(gameWindow->first);
    ASSERT_EQ(content.size(), QSize(1920, 1080)) << "the game's window cannot be read";
    EXPECT_GT(x_desktop::BrightPixels(content.copy(0, 880, 1920, 60)), 100)
        << "the game's window is read without its subtitle";
    EndPrograms(*varnolet, *game);
    GTEST_SKIP() << "no input device here: Start cannot be pressed, so only the overlay's place "
                    "and the reading of the game's window were checked";
  }
  session.Click(control->second.topLeft() + QPoint(160, 207));

  // Waits until the overlay's own content shows a translation whose width `accept` takes.
  QRect overlayPlace;
  int shownWidth = 0;
  const auto translated = [&](const std::function<bool(int)>& accept) {
    return QTest::qWaitFor(
        [&] {
          const auto overlay = session.WaitForWindow(varnolet->processId(), kOverlaySize, 0);
          if (!overlay) return false;
          const int width = x_desktop::YellowTextWidth(session.WindowContent(overlay->first));
          if (width == idleWidth || !accept(width)) return false;
          overlayPlace = overlay->second;
          shownWidth = width;
          return true;
        },
        kTranslationTimeoutMs);
  };
  ASSERT_TRUE(translated([](int width) { return width > 0; }))
      << "no translation appeared in the overlay";
  EXPECT_EQ(overlayPlace.topLeft(), kOverlayPlace) << "the overlay is not at its place";

  const int halt = shownWidth;
  game->write("Will you let me pass?\n");
  EXPECT_TRUE(translated([&](int width) { return width > 0 && width < halt; }))
      << "the next subtitle was not translated";

  EndPrograms(*varnolet, *game);
}

INSTANTIATE_TEST_SUITE_P(Compositors, WaylandEndToEnd,
                         ::testing::Values(WaylandSession::Compositor::Sway,
                                           WaylandSession::Compositor::KWin),
                         [](const auto& info) {
                           return info.param == WaylandSession::Compositor::Sway ? "Sway" : "KWin";
                         });

}  // namespace
