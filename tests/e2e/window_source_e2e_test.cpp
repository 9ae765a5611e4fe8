// The window source on the X server, reading the demo game (another process, as a game is):
// through a window that covers it, following the game's window where it moves, and again once it
// is back.

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <optional>

#include "demo_layout.h"
#include "e2e/demo_game_process.h"
#include "e2e/x_desktop.h"
#include "platform/window_source.h"
#include "support/qt_printers.h"

namespace {

const QSize kGameSize(1280, 720);
const QPoint kGamePosition(320, 180);

// Pixels of the white subtitle text.
int TextPixels(const QImage& image) {
  int count = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QColor colour = image.pixelColor(x, y);
      if (colour.red() > 200 && colour.green() > 200 && colour.blue() > 200) ++count;
    }
  }
  return count;
}

bool AllBlack(const QImage& image) {
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if ((image.pixel(x, y) & 0xffffff) != 0) return false;
    }
  }
  return true;
}

bool ShowsText(WindowScreenSource& source, const QRect& rect) {
  return QTest::qWaitFor([&] { return TextPixels(source.Grab(rect)) > 50; }, 5000);
}

TEST(WindowScreenSourceEndToEnd, ReadsTheGameUnderACoverFollowsItAndFindsItAgain) {
  if (QGuiApplication::primaryScreen()->size() != QSize(1920, 1080)) {
    GTEST_SKIP() << "needs a 1920x1080 X screen";
  }
  std::optional<DemoGameProcess> game(std::in_place);
  ASSERT_TRUE(game->Start(kGameSize, kGamePosition));
  game->ShowSubtitle("Halt! Who goes there?");
  const QRect line = DemoLayoutFor(kGameSize).line1.translated(kGamePosition);
  WindowScreenSource source;
  ASSERT_TRUE(ShowsText(source, line)) << "the subtitle was not read from the game's window";
  EXPECT_FALSE(source.WindowMissing());

  // Our own window over the line is what the screen shows; the game's window is still read.
  QWidget cover(nullptr, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
  cover.setStyleSheet("background: rgb(90, 90, 90)");
  cover.setGeometry(line.adjusted(-20, -20, 20, 20));
  cover.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&cover));
  ASSERT_TRUE(QTest::qWaitFor([&] { return TextPixels(x_desktop::Grab(line)) == 0; }, 3000));
  EXPECT_GT(TextPixels(source.Grab(line)), 50);
  cover.hide();

  // A windowed game moved: the band, configured where the window stood, follows it.
  const auto window = x_desktop::VisibleWindowOfSize(game->pid(), kGameSize);
  ASSERT_TRUE(window);
  const QPoint moved(100, 50);
  const QPoint to = kGamePosition + moved;
  x_desktop::Xdotool({"windowmove", "--sync", QString::number(window->first),
                      QString::number(to.x()), QString::number(to.y())});
  EXPECT_TRUE(ShowsText(source, line)) << "the band did not follow the moved window";
  EXPECT_EQ(source.BandShift(), moved);
  // What lies beyond the window's edge is black (the centre, where the window is looked for,
  // lies inside it).
  const QImage acrossEdge = source.Grab(QRect(kGamePosition.x() - 20, line.y(), 80, 20));
  EXPECT_TRUE(AllBlack(acrossEdge.copy(0, 0, 20, 20)));
  EXPECT_FALSE(AllBlack(acrossEdge.copy(20, 0, 60, 20)));

  // Gone: black and said so; back: read again.
  game.reset();
  EXPECT_TRUE(AllBlack(source.Grab(line)));
  EXPECT_TRUE(source.WindowMissing());
  game.emplace();
  ASSERT_TRUE(game->Start(kGameSize, kGamePosition));
  game->ShowSubtitle("Thank you.");
  EXPECT_TRUE(ShowsText(source, line)) << "the game's window was not found again";
  EXPECT_FALSE(source.WindowMissing());
  EXPECT_EQ(source.BandShift(), QPoint());
}

// The game minimised over another window: that one is read meanwhile, and the game's again as
// soon as it is back, with the title of the window read.
TEST(WindowScreenSourceEndToEnd, TakesTheGameBackAfterAnotherWindowWasReadInItsPlace) {
  if (QGuiApplication::primaryScreen()->size() != QSize(1920, 1080)) {
    GTEST_SKIP() << "needs a 1920x1080 X screen";
  }
  DemoGameProcess other;
  ASSERT_TRUE(other.Start(kGameSize, kGamePosition));
  other.ShowSubtitle("");
  ASSERT_TRUE(x_desktop::VisibleWindowOfSize(other.pid(), kGameSize));
  DemoGameProcess game;
  ASSERT_TRUE(game.Start(kGameSize, kGamePosition));
  game.ShowSubtitle("Halt! Who goes there?");
  // The game runs when reading starts, over the other window. Its window is searched by its
  // process alone (with a name pattern as well, xdotool takes windows that match either).
  QString id;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        id = x_desktop::Xdotool({"search", "--onlyvisible", "--pid", QString::number(game.pid())})
                 .section('\n', 0, 0);
        return !id.isEmpty();
      },
      kDeadlineMs));
  const QRect line = DemoLayoutFor(kGameSize).line1.translated(kGamePosition);
  WindowScreenSource source;
  ASSERT_TRUE(ShowsText(source, line)) << "the subtitle was not read from the game's window";
  EXPECT_EQ(source.WindowTitle(), "Varnolet demo game");

  x_desktop::Xdotool({"windowunmap", "--sync", id});
  EXPECT_TRUE(QTest::qWaitFor([&] { return TextPixels(source.Grab(line)) == 0; }, 5000))
      << "the window under the game was not read";
  EXPECT_FALSE(source.WindowMissing());
  x_desktop::Xdotool({"windowmap", "--sync", id});
  EXPECT_TRUE(ShowsText(source, line)) << "the game's window was not taken back";
}

}  // namespace
