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
#include "support/process_reports.h"
#include "support/qt_printers.h"

namespace {

const QSize kScreenSize(1920, 1080);
const QSize kOverlaySize(1000, 80);
// Where the demo translation's 1920x1080 configuration puts the overlay.
const QPoint kOverlayPlace(460, 756);
constexpr int kWindowTimeoutMs = 20000;
constexpr int kTranslationTimeoutMs = 30000;

// The demo game and Varnolet in a session of one compositor.
class VarnoletOnWayland {
 public:
  VarnoletOnWayland(WaylandSession::Compositor compositor, QSize screen, int xwaylandScale = 1)
      : session(compositor, xwaylandScale), screen_(screen) {}

  ~VarnoletOnWayland() {
    EndVarnolet();
    if (game) {
      game->closeWriteChannel();
      game->waitForFinished(5000);
    }
  }

  void EndVarnolet() {
    if (!varnolet) return;
    varnolet->terminate();
    varnolet->waitForFinished(10000);
    varnolet.reset();
  }

  // Varnolet with the demo translation's configuration for the screen, live from the start.
  void StartVarnolet() {
    // Without its picture the idle overlay is plain grey, so no yellow text in the overlay can be
    // anything but a translation, however soon after start it is read.
    QFile::remove(session.runDir() + "/data/bg.bmp");
    ASSERT_TRUE(session.UseDemoTranslation(screen_, capture));
    varnolet = session.Run("varnolet", {"--start"});
  }

  // Waits until the overlay, `overlay` in size and place, shows a translation whose width
  // `accept` takes; that width, or 0. The overlay stays hidden until there is a translation.
  int WaitForTranslation(const QRect& overlay, const std::function<bool(int)>& accept) {
    int shown = 0;
    (void)QTest::qWaitFor(
        [&] {
          const auto window = session.WaitForWindow(varnolet->processId(), overlay.size(), 0);
          if (!window) return false;
          EXPECT_EQ(window->second.topLeft(), overlay.topLeft()) << "the overlay left its place";
          const int width = x_desktop::YellowTextWidth(session.WindowContent(window->first));
          if (width == 0 || !accept(width)) return false;
          shown = width;
          return true;
        },
        kTranslationTimeoutMs);
    return shown;
  }

  WaylandSession session;
  QString capture = "auto";
  std::unique_ptr<QProcess> game;
  std::unique_ptr<QProcess> varnolet;

 private:
  QSize screen_;
};

class WaylandEndToEnd : public ::testing::TestWithParam<WaylandSession::Compositor> {
 protected:
  void SetUp() override {
    if (const QString why = desktop.session.Unavailable(); !why.isEmpty()) {
      GTEST_SKIP() << why.toStdString();
    }
    const QString failure = desktop.session.Start();
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
  }

  // Two subtitles in a row, the first shown before Varnolet starts, each translated at the
  // overlay's place; the second translation is the shorter one.
  void ExpectTwoSubtitlesTranslated(const char* what) {
    const QRect overlay(kOverlayPlace, kOverlaySize);
    desktop.game->write("Halt! Who goes there?\n");
    desktop.StartVarnolet();
    const int halt = desktop.WaitForTranslation(overlay, [](int) { return true; });
    ASSERT_GT(halt, 0) << "no translation of " << what << " appeared in the overlay";
    desktop.game->write("Will you let me pass?\n");
    EXPECT_GT(desktop.WaitForTranslation(overlay, [&](int width) { return width < halt; }), 0)
        << "the next subtitle of " << what << " was not translated";
  }

  VarnoletOnWayland desktop{GetParam(), kScreenSize};
  WaylandSession& session = desktop.session;
};

// A game under XWayland: Varnolet reads its X window, so the overlay may cover anything.
TEST_P(WaylandEndToEnd, TranslatesAGameUnderXWaylandInTheOverlayAtItsPlace) {
  desktop.game = session.Run("varnolet-demo-game", {"--stdin"});
  ASSERT_TRUE(session.WaitForWindow(desktop.game->processId(), kScreenSize, kWindowTimeoutMs))
      << "the demo game did not come up full screen";
  ExpectTwoSubtitlesTranslated("the XWayland game");
}

// A game in a native Wayland window, which XWayland never sees: Varnolet finds no X window under
// the band and reads the compositor's copy of the screen.
TEST_P(WaylandEndToEnd, TranslatesANativeWaylandGameThroughTheCompositor) {
  desktop.game = session.Run("varnolet-demo-game", {"--stdin", "--wayland"});
  ExpectTwoSubtitlesTranslated("the native Wayland game");
  EXPECT_TRUE(session.Windows(desktop.game->processId()).empty())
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

// A desktop with none of the ways Varnolet knows but the desktop portal: a stand-in portal in
// GNOME's session, whose streams are Mutter's own recordings of its monitor, as GNOME's portal
// backend makes them. The player is asked once; Varnolet started again is not asked any more.
TEST(WaylandPortal, TranslatesANativeWaylandGameThroughThePortalAndAsksThePlayerOnce) {
  VarnoletOnWayland desktop(WaylandSession::Compositor::Mutter, kScreenSize);
  WaylandSession& session = desktop.session;
  if (const QString why = session.Unavailable(); !why.isEmpty()) GTEST_SKIP() << why.toStdString();
  const QString failure = session.Start();
  ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
  ASSERT_TRUE(QFile::copy(QString::fromUtf8(VARNOLET_FAKE_PORTAL),
                          session.runDir() + "/fake-screencast-portal"));
  session.HandOverFiles();
  // The player takes a while to choose the screen; Varnolet meanwhile waits, not giving up.
  const std::unique_ptr<QProcess> portal =
      session.Run("fake-screencast-portal", {"--mutter", "--dialog-ms", "1500"});
  ProcessReports reports(*portal);
  ASSERT_FALSE(reports.WaitFor("ready", kWindowTimeoutMs).isEmpty()) << "the portal did not start";
  desktop.capture = "portal";
  desktop.game = session.Run("varnolet-demo-game", {"--stdin", "--wayland"});
  const QRect overlay(kOverlayPlace, kOverlaySize);

  desktop.game->write("Halt! Who goes there?\n");
  desktop.StartVarnolet();
  EXPECT_GT(desktop.WaitForTranslation(overlay, [](int) { return true; }), 0)
      << "no translation of the native Wayland game read through the portal";
  EXPECT_EQ(reports.Lines("Start"), QStringList{"Start asks the player"});
  EXPECT_EQ(reports.Lines("Mutter's stream"), QStringList{"Mutter's stream at 0,0 1920x1080"});
  const QString tokenFile = session.runDir() + "/data/screencast_token.txt";
  EXPECT_TRUE(QFile::exists(tokenFile)) << "the player's choice was not kept";
  EXPECT_EQ(QFile::permissions(tokenFile) & (QFile::ReadGroup | QFile::ReadOther), 0);

  desktop.EndVarnolet();
  desktop.game->write("Will you let me pass?\n");
  desktop.StartVarnolet();
  EXPECT_GT(desktop.WaitForTranslation(overlay, [](int) { return true; }), 0)
      << "no translation after Varnolet was started again";
  EXPECT_EQ(reports.Lines("Start").value(1), "Start restored") << "the player was asked again";
  EXPECT_TRUE(reports.Lines("SelectSources").value(1).contains("restore_token=token-1"));
  EXPECT_TRUE(session.Windows(desktop.game->processId()).empty())
      << "the game opened an X window, not a native Wayland one";
  portal->terminate();
  portal->waitForFinished(5000);
}

// KDE Plasma's XWayland where X programs scale themselves: XWayland at the output's 3840x2160,
// Xft.dpi 192. The game fills those pixels; the translation is drawn twice as large as where the
// desktop asks for no scale, so it keeps its size relative to the game.
TEST(KdeScaledXWayland, TheTranslationIsAsMuchLargerAsTheDesktopScalesItsPrograms) {
  const QSize screen(3840, 2160);
  VarnoletOnWayland desktop(WaylandSession::Compositor::KWin, screen, 2);
  if (const QString why = desktop.session.Unavailable(); !why.isEmpty()) {
    GTEST_SKIP() << why.toStdString();
  }
  const QString failure = desktop.session.Start();
  ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
  desktop.game = desktop.session.Run("varnolet-demo-game", {"--stdin"});
  ASSERT_TRUE(desktop.session.WaitForWindow(desktop.game->processId(), screen, kWindowTimeoutMs))
      << "the demo game did not come up full screen at the output's full resolution";
  desktop.game->write("Halt! Who goes there?\n");

  // Centred, grown around the row its one-row translation is drawn in.
  const int overlayTop = DemoCaptureConfig(screen).overlayTop;
  const QRect scaledOverlay(920, overlayTop - 41, 2000, 160);
  desktop.StartVarnolet();
  const int scaledWidth = desktop.WaitForTranslation(scaledOverlay, [](int) { return true; });
  ASSERT_GT(scaledWidth, 0) << "no translation appeared in an overlay of twice the size";
  desktop.EndVarnolet();

  desktop.session.SetXftDpi(96);
  desktop.StartVarnolet();
  const int unscaledWidth =
      desktop.WaitForTranslation(QRect(1420, overlayTop, 1000, 80), [](int) { return true; });
  ASSERT_GT(unscaledWidth, 0) << "no translation appeared without the desktop's scale";
  EXPECT_NEAR(static_cast<double>(scaledWidth) / unscaledWidth, 2.0, 0.1);
}

}  // namespace
