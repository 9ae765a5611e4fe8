// The compositor's copy on a real wlroots desktop: headless sway at output scales 1 and 2, the
// demo game a native Wayland window full screen with a subtitle, the test itself one of sway's
// Wayland clients copying rectangles of the desktop. KWin, which has no screencopy, offers none.

#include <gtest/gtest.h>

#include <QTest>
#include <optional>

#include "e2e/wayland_session.h"
#include "e2e/x_desktop.h"
#include "platform/compositor_capture.h"
#include "support/qt_printers.h"

namespace {

// Where the demo game draws its subtitle, in the output's 1920x1080 pixels.
const QRect kSubtitleRow(0, 880, 1920, 60);

// Where the subtitle's letters stand across the picture, as a share of its width: the demo
// centres its subtitle.
double LettersCentre(const QImage& image) {
  double sum = 0;
  int count = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (qGray(image.pixel(x, y)) > 200) {
        sum += x;
        ++count;
      }
    }
  }
  return count > 0 ? sum / count / image.width() : 0;
}

bool AllBlack(const QImage& image) {
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if ((image.pixel(x, y) & 0xffffff) != 0) return false;
    }
  }
  return true;
}

// This process joins the session's compositor, or none, for the test's length.
class JoinedSession {
 public:
  explicit JoinedSession(const WaylandSession& session) {
    qputenv("XDG_RUNTIME_DIR", session.runtimeDir().toUtf8());
    qputenv("WAYLAND_DISPLAY", session.waylandDisplay().toUtf8());
  }
  // No Wayland desktop named.
  JoinedSession() { qunsetenv("WAYLAND_DISPLAY"); }
  ~JoinedSession() {
    Restore("XDG_RUNTIME_DIR", runtime_);
    Restore("WAYLAND_DISPLAY", display_);
  }

 private:
  static std::optional<QByteArray> Saved(const char* name) {
    return qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt;
  }
  static void Restore(const char* name, const std::optional<QByteArray>& value) {
    if (value) {
      qputenv(name, *value);
    } else {
      qunsetenv(name);
    }
  }

  std::optional<QByteArray> runtime_ = Saved("XDG_RUNTIME_DIR");
  std::optional<QByteArray> display_ = Saved("WAYLAND_DISPLAY");
};

class WlrScreencopyOnSway : public ::testing::TestWithParam<int> {};

TEST_P(WlrScreencopyOnSway, CopiesRectanglesOfTheDesktopAtTheirSizeBlackOffTheOutput) {
  const int scale = GetParam();
  WaylandSession session(WaylandSession::Compositor::Sway, scale);
  if (const QString why = session.Unavailable(); !why.isEmpty()) {
    GTEST_SKIP() << why.toStdString();
  }
  const QString failure = session.Start();
  ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
  std::unique_ptr<QProcess> game = session.Run("varnolet-demo-game", {"--stdin", "--wayland"});
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        const auto view = session.WaylandView(game->processId());
        return view && view->fullscreen && view->rect.size() == QSize(1920, 1080) / scale;
      },
      20000))
      << "the demo game did not come up full screen";
  game->write("Halt! Who goes there?\n");

  const JoinedSession joined(session);
  const std::unique_ptr<CompositorCapture> capture = OpenWlrScreencopy();
  ASSERT_TRUE(capture) << "no screencopy on sway";

  // The desktop's coordinates are the output's pixels divided by its scale.
  const QRect row(kSubtitleRow.topLeft() / scale, kSubtitleRow.size() / scale);
  QImage copy;
  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        copy = capture->Grab(row);
        return x_desktop::BrightPixels(copy) > 100 / scale;
      },
      10000))
      << "the subtitle's row was copied without its letters";
  EXPECT_EQ(copy.size(), row.size());
  EXPECT_EQ(copy.format(), QImage::Format_RGB32);
  EXPECT_NEAR(LettersCentre(copy), 0.5, 0.05) << "the copy is not of the whole row";

  // A quarter of it left of the output, and all of it below.
  const QRect reaching = row.translated(-row.width() / 4, 0);
  const QImage partly = capture->Grab(reaching);
  ASSERT_EQ(partly.size(), reaching.size());
  EXPECT_TRUE(AllBlack(partly.copy(0, 0, row.width() / 4, row.height())));
  EXPECT_FALSE(AllBlack(partly.copy(row.width() / 4, 0, row.width() * 3 / 4, row.height())));
  const QRect below = row.translated(0, 1080 / scale);
  const QImage outside = capture->Grab(below);
  EXPECT_EQ(outside.size(), below.size());
  EXPECT_TRUE(AllBlack(outside));

  game->closeWriteChannel();
  game->waitForFinished(5000);
}

TEST(WlrScreencopy, IsNotOfferedWhereTheDesktopHasNoScreencopyOrNoWaylandDesktopIsNamed) {
  {
    const JoinedSession none;
    EXPECT_FALSE(OpenWlrScreencopy());
  }
  WaylandSession session(WaylandSession::Compositor::KWin);
  if (const QString why = session.Unavailable(); !why.isEmpty()) {
    GTEST_SKIP() << why.toStdString();
  }
  const QString failure = session.Start();
  ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
  const JoinedSession joined(session);
  EXPECT_FALSE(OpenWlrScreencopy());
}

INSTANTIATE_TEST_SUITE_P(OutputScales, WlrScreencopyOnSway, ::testing::Values(1, 2),
                         [](const auto& info) { return "Scale" + std::to_string(info.param); });

}  // namespace
