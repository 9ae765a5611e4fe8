// Varnolet on Wayland desktops, through XWayland: real compositors started by the test on a
// headless output, the demo game full screen, Varnolet in front of it with the default capture.

#include <gtest/gtest.h>

#include <QTest>
#include <functional>
#include <optional>

#include "e2e/wayland_session.h"
#include "e2e/x_desktop.h"
#include "support/qt_printers.h"

namespace {

const QSize kControlWindowSize(220, 355);
const QSize kOverlaySize(1000, 80);
// Where the demo translation's 1920x1080 configuration puts the overlay.
const QPoint kOverlayPlace(460, 756);
constexpr int kTranslationTimeoutMs = 30000;

// The translations Varnolet shows in its overlay, read from the overlay window's own content.
class OverlayReader {
 public:
  OverlayReader(const WaylandSession& session, qint64 varnoletPid)
      : session_(session),
        pid_(varnoletPid),
        idle_(QImage(session.runDir() + "/data/bg.bmp").convertToFormat(QImage::Format_RGB32)) {}

  // Waits until the overlay shows a translation, not the idle picture, whose width `accept`
  // takes; that width.
  std::optional<int> WaitForTranslation(const std::function<bool(int)>& accept) {
    std::optional<int> shown;
    (void)QTest::qWaitFor(
        [&] {
          const auto overlay = session_.WaitForWindow(pid_, kOverlaySize, 0);
          if (!overlay) return false;
          const QImage content = session_.WindowContent(overlay->first);
          const int width = x_desktop::YellowTextWidth(content);
          if (content.isNull() || ShowsIdlePicture(content) || width == 0 || !accept(width)) {
            return false;
          }
          place = overlay->second.topLeft();
          shown = width;
          return true;
        },
        kTranslationTimeoutMs);
    return shown;
  }

  // Where the overlay stood when it last showed a translation.
  QPoint place;

 private:
  bool ShowsIdlePicture(const QImage& content) const {
    const QPoint middle(idle_.width() / 2, idle_.height() / 2);
    return content.size() == idle_.size() && content.pixel(middle) == idle_.pixel(middle);
  }

  const WaylandSession& session_;
  qint64 pid_;
  QImage idle_;
};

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

  ASSERT_TRUE(session.UseDemoTranslation());
  std::unique_ptr<QProcess> varnolet = session.Run("varnolet", {});
  const auto control = session.WaitForWindow(varnolet->processId(), kControlWindowSize, 20000);
  ASSERT_TRUE(control) << "the control window did not appear";
  // The overlay stands at its place from the start, showing its idle picture until Start.
  const auto idle = session.WaitForWindow(varnolet->processId(), kOverlaySize, 20000);
  ASSERT_TRUE(idle) << "the overlay did not appear";
  EXPECT_EQ(idle->second.topLeft(), kOverlayPlace) << "the overlay is not at its place";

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

  OverlayReader overlay(session, varnolet->processId());
  const std::optional<int> halt = overlay.WaitForTranslation([](int) { return true; });
  ASSERT_TRUE(halt) << "no translation appeared in the overlay";
  EXPECT_EQ(overlay.place, kOverlayPlace) << "the overlay is not at its place";

  game->write("Will you let me pass?\n");
  EXPECT_TRUE(overlay.WaitForTranslation([&](int width) { return width < *halt; }))
      << "the next subtitle was not translated";

  EndPrograms(*varnolet, *game);
}

// A game in a native Wayland window, which XWayland never sees: Varnolet started with --start and
// the default capture reads it through the compositor's own copy of the screen.
class NativeWaylandGame : public ::testing::TestWithParam<WaylandSession::Compositor> {};

TEST_P(NativeWaylandGame, TranslatesTwoSubtitlesInARow) {
  WaylandSession session(GetParam());
  if (const QString why = session.Unavailable(); !why.isEmpty()) {
    GTEST_SKIP() << why.toStdString();
  }
  const QString failure = session.Start();
  ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();

  std::unique_ptr<QProcess> game = session.Run("varnolet-demo-game", {"--stdin", "--wayland"});
  game->write("Halt! Who goes there?\n");
  ASSERT_TRUE(session.UseDemoTranslation());
  std::unique_ptr<QProcess> varnolet = session.Run("varnolet", {"--start"});
  ASSERT_TRUE(session.WaitForWindow(varnolet->processId(), kControlWindowSize, 20000))
      << "the control window did not appear";
  EXPECT_TRUE(session.Windows(game->processId()).empty())
      << "the demo game opened an X window, not a native Wayland one";

  OverlayReader overlay(session, varnolet->processId());
  const std::optional<int> halt = overlay.WaitForTranslation([](int) { return true; });
  ASSERT_TRUE(halt) << "no translation appeared in the overlay";
  EXPECT_EQ(overlay.place, kOverlayPlace) << "the overlay is not at its place";

  game->write("Will you let me pass?\n");
  EXPECT_TRUE(overlay.WaitForTranslation([&](int width) { return width < *halt; }))
      << "the next subtitle was not translated";

  EndPrograms(*varnolet, *game);
}

INSTANTIATE_TEST_SUITE_P(Compositors, NativeWaylandGame,
                         ::testing::Values(WaylandSession::Compositor::KWin),
                         [](const auto&) { return "KWin"; });

INSTANTIATE_TEST_SUITE_P(Compositors, WaylandEndToEnd,
                         ::testing::Values(WaylandSession::Compositor::Sway,
                                           WaylandSession::Compositor::KWin),
                         [](const auto& info) {
                           return info.param == WaylandSession::Compositor::Sway ? "Sway" : "KWin";
                         });

}  // namespace
