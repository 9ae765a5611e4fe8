// Varnolet on Wayland desktops: real compositors started by the test on a headless output, the
// demo game full screen (under XWayland, or as a native Wayland client), Varnolet in front of it
// with the default capture, started with --start as a player would from a launcher.

#include <gtest/gtest.h>

#include <QFile>
#include <QTest>
#include <functional>

#include "demo_layout.h"
#include "e2e/wayland_session.h"
#include "e2e/x_desktop.h"
#include "settings/settings.h"
#include "support/qt_printers.h"

namespace {

const QSize kScreenSize(1920, 1080);
const QSize kOverlaySize(1000, 80);
// Where the demo translation's 1920x1080 configuration puts the overlay.
const QPoint kOverlayPlace(460, 756);
constexpr int kWindowTimeoutMs = 20000;
constexpr int kTranslationTimeoutMs = 30000;

class WaylandEndToEnd : public ::testing::TestWithParam<WaylandSession::Compositor> {
 protected:
  void SetUp() override {
    if (const QString why = session.Unavailable(); !why.isEmpty()) {
      GTEST_SKIP() << why.toStdString();
    }
    const QString failure = session.Start();
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
  }

  void TearDown() override {
    if (varnolet) {
      varnolet->terminate();
      varnolet->waitForFinished(10000);
    }
    if (game) {
      game->closeWriteChannel();
      game->waitForFinished(5000);
    }
  }

  // Varnolet with the demo translation's configuration for the screen, live from the start.
  void StartVarnolet() {
    Settings settings;
    settings.currentTitles = "demo";
    settings.configCombo = DemoConfigPosition(kScreenSize);
    settings.chapterCombo = 1;  // chapter 1
    ASSERT_TRUE(SaveSettings(settings, session.runDir() + "/data/settings.txt"));
    // Without its picture the idle overlay is plain grey, so no yellow text in the overlay can be
    // anything but a translation, however soon after start it is read.
    QFile::remove(session.runDir() + "/data/bg.bmp");
    session.HandOverFiles();
    varnolet = session.Run("varnolet", {"--start"});
  }

  // Waits until the overlay shows a translation whose width `accept` takes; that width, or 0.
  // The overlay stays hidden until there is a translation to show.
  int WaitForTranslation(const std::function<bool(int)>& accept) {
    int shown = 0;
    (void)QTest::qWaitFor(
        [&] {
          const auto overlay = session.WaitForWindow(varnolet->processId(), kOverlaySize, 0);
          if (!overlay) return false;
          EXPECT_EQ(overlay->second.topLeft(), kOverlayPlace) << "the overlay left its place";
          const int width = x_desktop::YellowTextWidth(session.WindowContent(overlay->first));
          if (width == 0 || !accept(width)) return false;
          shown = width;
          return true;
        },
        kTranslationTimeoutMs);
    return shown;
  }

  // Two subtitles in a row, the first shown before Varnolet starts, each translated at the
  // overlay's place; the second translation is the shorter one.
  void ExpectTwoSubtitlesTranslated(const char* what) {
    game->write("Halt! Who goes there?\n");
    StartVarnolet();
    const int halt = WaitForTranslation([](int) { return true; });
    ASSERT_GT(halt, 0) << "no translation of " << what << " appeared in the overlay";
    game->write("Will you let me pass?\n");
    EXPECT_GT(WaitForTranslation([&](int width) { return width < halt; }), 0)
        << "the next subtitle of " << what << " was not translated";
  }

  WaylandSession session{GetParam()};
  std::unique_ptr<QProcess> game;
  std::unique_ptr<QProcess> varnolet;
};

// A game under XWayland: Varnolet reads its X window, so the overlay may cover anything.
TEST_P(WaylandEndToEnd, TranslatesAGameUnderXWaylandInTheOverlayAtItsPlace) {
  game = session.Run("varnolet-demo-game", {"--stdin"});
  ASSERT_TRUE(session.WaitForWindow(game->processId(), kScreenSize, kWindowTimeoutMs))
      << "the demo game did not come up full screen";
  ExpectTwoSubtitlesTranslated("the XWayland game");
}

// A game in a native Wayland window, which XWayland never sees: Varnolet finds no X window under
// the band and reads the compositor's copy of the screen.
TEST_P(WaylandEndToEnd, TranslatesANativeWaylandGameThroughTheCompositor) {
  game = session.Run("varnolet-demo-game", {"--stdin", "--wayland"});
  ExpectTwoSubtitlesTranslated("the native Wayland game");
  EXPECT_TRUE(session.Windows(game->processId()).empty())
      << "the game opened an X window, not a native Wayland one";
}

std::string CompositorName(const ::testing::TestParamInfo<WaylandSession::Compositor>& info) {
  switch (info.param) {
    case WaylandSession::Compositor::Sway:
      return "Sway";
    case WaylandSession::Compositor::KWin:
      return "KWin";
    case WaylandSession::Compositor::Mutter:
      break;
  }
  return "Mutter";
}

INSTANTIATE_TEST_SUITE_P(Compositors, WaylandEndToEnd,
                         ::testing::Values(WaylandSession::Compositor::Sway,
                                           WaylandSession::Compositor::KWin,
                                           WaylandSession::Compositor::Mutter),
                         CompositorName);

}  // namespace
