// Varnolet on Wayland desktops: real compositors started by the test on a headless output, the
// demo game full screen, Varnolet in front of it with the default capture. The game runs under
// XWayland, or as a native Wayland window that only the compositor's copy can read.

#include <gtest/gtest.h>

#include <QTest>
#include <functional>

#include "demo_layout.h"
#include "e2e/wayland_session.h"
#include "e2e/x_desktop.h"
#include "settings/settings.h"
#include "support/qt_printers.h"

namespace {

const QSize kScreen(1920, 1080);
const QSize kControlWindowSize(220, 355);
const QSize kOverlaySize(1000, 80);
// Where the demo translation's 1920x1080 configuration puts the overlay.
const QPoint kOverlayPlace(460, 756);
const QPoint kStartButton(160, 207);
constexpr int kWindowTimeoutMs = 20000;
constexpr int kTranslationTimeoutMs = 30000;

void EndPrograms(QProcess& varnolet, QProcess& game) {
  varnolet.terminate();
  varnolet.waitForFinished(10000);
  game.closeWriteChannel();
  game.waitForFinished(5000);
}

// Varnolet with the demo translation for the game's screen, up to its control window; told to
// start live translation at once (where a click cannot reach the control window), or up to its
// overlay standing at its place with its idle picture, waiting for Start.
struct RunningVarnolet {
  std::unique_ptr<QProcess> process;
  std::pair<quintptr, QRect> control;
  // How wide the overlay's idle picture shows yellow text, before any translation.
  int idleWidth = 0;
};

RunningVarnolet StartVarnolet(const WaylandSession& session, bool startAtOnce) {
  Settings settings;
  settings.currentTitles = "demo";
  settings.configCombo = DemoConfigPosition(kScreen);
  settings.chapterCombo = 1;  // chapter 1
  EXPECT_TRUE(SaveSettings(settings, session.runDir() + "/data/settings.txt"));
  session.HandOverFiles();
  RunningVarnolet varnolet;
  varnolet.process = session.Run("varnolet", startAtOnce ? QStringList{"--start"} : QStringList());
  const qint64 pid = varnolet.process->processId();
  const auto control = session.WaitForWindow(pid, kControlWindowSize, kWindowTimeoutMs);
  EXPECT_TRUE(control) << "the control window did not appear";
  if (control) varnolet.control = *control;
  if (startAtOnce) return varnolet;
  const auto idle = session.WaitForWindow(pid, kOverlaySize, kWindowTimeoutMs);
  EXPECT_TRUE(idle) << "the overlay did not appear";
  if (!idle) return varnolet;
  EXPECT_EQ(idle->second.topLeft(), kOverlayPlace) << "the overlay is not at its place";
  varnolet.idleWidth = x_desktop::YellowTextWidth(session.WindowContent(idle->first));
  return varnolet;
}

// Two subtitles in a row, each read back from the overlay's own content as a translation of its
// own width: the first line's translation, then the shorter one of the next.
void ExpectTwoSubtitlesTranslated(const WaylandSession& session, const RunningVarnolet& varnolet,
                                  QProcess& game) {
  const qint64 pid = varnolet.process->processId();
  QRect overlayPlace;
  int shownWidth = 0;
  const auto translated = [&](const std::function<bool(int)>& accept) {
    return QTest::qWaitFor(
        [&] {
          const auto overlay = session.WaitForWindow(pid, kOverlaySize, 0);
          if (!overlay) return false;
          const int width = x_desktop::YellowTextWidth(session.WindowContent(overlay->first));
          if (width == varnolet.idleWidth || !accept(width)) return false;
          overlayPlace = overlay->second;
          shownWidth = width;
          return true;
        },
        kTranslationTimeoutMs);
  };
  game.write("Halt! Who goes there?\n");
  ASSERT_TRUE(translated([](int width) { return width > 0; }))
      << "no translation appeared in the overlay";
  EXPECT_EQ(overlayPlace.topLeft(), kOverlayPlace) << "the overlay is not at its place";

  const int halt = shownWidth;
  game.write("Will you let me pass?\n");
  EXPECT_TRUE(translated([&](int width) { return width > 0 && width < halt; }))
      << "the next subtitle was not translated";
}

class WaylandEndToEnd : public ::testing::TestWithParam<WaylandSession::Compositor> {};

TEST_P(WaylandEndToEnd, TranslatesTheXWaylandGameInTheOverlayAtItsPlace) {
  WaylandSession session(GetParam());
  if (const QString why = session.Unavailable(); !why.isEmpty()) {
    GTEST_SKIP() << why.toStdString();
  }
  const QString failure = session.Start();
  ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();

  std::unique_ptr<QProcess> game = session.Run("varnolet-demo-game", {"--stdin"});
  ASSERT_TRUE(session.WaitForWindow(game->processId(), kScreen, kWindowTimeoutMs))
      << "the demo game did not come up full screen";

  // Where a click cannot reach the control window, Varnolet is told to start by itself.
  const bool click = session.ClicksReachWindows();
  const RunningVarnolet varnolet = StartVarnolet(session, !click);
  ASSERT_FALSE(HasFailure());
  if (click) session.Click(varnolet.control.second.topLeft() + kStartButton);
  ExpectTwoSubtitlesTranslated(session, varnolet, *game);
  EndPrograms(*varnolet.process, *game);
}

INSTANTIATE_TEST_SUITE_P(Compositors, WaylandEndToEnd,
                         ::testing::Values(WaylandSession::Compositor::Sway,
                                           WaylandSession::Compositor::KWin),
                         [](const auto& info) {
                           return info.param == WaylandSession::Compositor::Sway ? "Sway" : "KWin";
                         });

// A native Wayland game on sway: no X window shows it, so Varnolet's default capture falls back
// to the compositor's copy of the screen (wlroots' screencopy).
TEST(WaylandNativeGame, TranslatesTheGameThroughSwaysScreenCopy) {
  WaylandSession session(WaylandSession::Compositor::Sway);
  if (const QString why = session.Unavailable(); !why.isEmpty()) {
    GTEST_SKIP() << why.toStdString();
  }
  const QString failure = session.Start();
  ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();

  std::unique_ptr<QProcess> game = session.Run("varnolet-demo-game", {"--stdin", "--wayland"});
  std::optional<WaylandSession::View> view;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        view = session.WaylandView(game->processId());
        return view && view->fullscreen && view->rect.size() == kScreen;
      },
      kWindowTimeoutMs))
      << "the demo game did not come up full screen";
  EXPECT_EQ(view->shell, "xdg_shell") << "the demo game is not a native Wayland window";
  EXPECT_TRUE(session.Windows(game->processId()).empty()) << "the demo game has an X window";

  const RunningVarnolet varnolet = StartVarnolet(session, true);
  ASSERT_FALSE(HasFailure());
  ExpectTwoSubtitlesTranslated(session, varnolet, *game);
  EndPrograms(*varnolet.process, *game);
}

}  // namespace
