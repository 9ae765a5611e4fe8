#include "platform/compositor_source.h"

#include <gtest/gtest.h>

#include <QColor>

namespace {

QImage Filled(const QSize& size, QColor colour) {
  QImage image(size, QImage::Format_RGB32);
  image.fill(colour);
  return image;
}

// A compositor whose copy is one colour, or that refuses every copy; or whose first copy is still
// on its way.
class FakeCapture : public CompositorCapture {
 public:
  explicit FakeCapture(bool gives) : gives_(gives) {}
  QImage Grab(const QRect& rect) override {
    asked.push_back(rect);
    return gives_ && !pending ? Filled(rect.size(), Qt::green) : QImage();
  }
  bool CopyPending() const override { return pending; }
  std::vector<QRect> asked;
  bool pending = false;

 private:
  bool gives_;
};

// The game's X window: present (red) or not (black, missing).
class FakeWindow : public ScreenSource {
 public:
  QImage Grab(const QRect& rect) override {
    ++grabs;
    return Filled(rect.size(), present ? QColor(Qt::red) : QColor(Qt::black));
  }
  bool ReadsScreen() const override { return false; }
  bool WindowMissing() const override { return !present; }
  QString WindowTitle() const override { return present ? "Game" : QString(); }
  bool present = true;
  int grabs = 0;
};

const QRect kBand(100, 880, 400, 60);

TEST(CompositorScreenSource, ReadsWhatTheCompositorCopiesAndLooksForItAgainNowAndThen) {
  int opened = 0;
  bool available = false;
  CompositorScreenSource source([&]() -> std::unique_ptr<CompositorCapture> {
    ++opened;
    return available ? std::make_unique<FakeCapture>(true) : nullptr;
  });

  // No way to read this desktop: black, said so, and not asked at every check.
  QImage grabbed = source.Grab(kBand);
  EXPECT_EQ(grabbed.size(), kBand.size());
  EXPECT_EQ(grabbed.pixelColor(0, 0), QColor(Qt::black));
  EXPECT_TRUE(source.DesktopUnreadable());
  for (int i = 0; i < 10; ++i) source.Grab(kBand);
  EXPECT_EQ(opened, 1);

  // Once the desktop offers it, a later look finds it and keeps it.
  available = true;
  for (int i = 0; i < 200 && source.DesktopUnreadable(); ++i) grabbed = source.Grab(kBand);
  EXPECT_FALSE(source.DesktopUnreadable());
  EXPECT_EQ(grabbed.pixelColor(0, 0), QColor(Qt::green));
  const int openedWhenFound = opened;
  for (int i = 0; i < 200; ++i) source.Grab(kBand);
  EXPECT_EQ(opened, openedWhenFound);
  EXPECT_TRUE(source.ReadsScreen());
}

TEST(CompositorScreenSource, AFailedCopyIsBlackAndSaidSo) {
  CompositorScreenSource source([] { return std::make_unique<FakeCapture>(false); });
  const QImage grabbed = source.Grab(kBand);
  EXPECT_EQ(grabbed.size(), kBand.size());
  EXPECT_EQ(grabbed.pixelColor(10, 10), QColor(Qt::black));
  EXPECT_TRUE(source.DesktopUnreadable());
}

TEST(WindowOrCompositorSource, ReadsTheGamesXWindowAndTheCompositorWhereThereIsNone) {
  auto window = std::make_unique<FakeWindow>();
  FakeWindow& game = *window;
  FakeCapture* capture = nullptr;
  WindowOrCompositorSource source(std::move(window), std::make_unique<CompositorScreenSource>([&] {
                                    auto made = std::make_unique<FakeCapture>(true);
                                    capture = made.get();
                                    return made;
                                  }));

  // An X game: its window, the compositor never asked.
  EXPECT_EQ(source.Grab(kBand).pixelColor(0, 0), QColor(Qt::red));
  EXPECT_FALSE(source.ReadsScreen());
  EXPECT_EQ(source.WindowTitle(), "Game");
  EXPECT_EQ(capture, nullptr);

  // A native Wayland game: the compositor's copy of the band, which holds whatever covers it.
  game.present = false;
  EXPECT_EQ(source.Grab(kBand).pixelColor(0, 0), QColor(Qt::green));
  ASSERT_NE(capture, nullptr);
  EXPECT_EQ(capture->asked.back(), kBand);
  EXPECT_TRUE(source.ReadsScreen());
  EXPECT_FALSE(source.WindowMissing());
  EXPECT_TRUE(source.WindowTitle().isEmpty());

  // While the compositor is read, the X window is looked for about once a second (30 checks),
  // not at every check; once it is back at the band it is read again.
  game.present = true;
  game.grabs = 0;
  int checks = 0;
  while (source.Grab(kBand).pixelColor(0, 0) != QColor(Qt::red) && checks < 100) ++checks;
  EXPECT_EQ(game.grabs, 1);
  EXPECT_GE(checks, 20);
  EXPECT_LE(checks, 30);
  EXPECT_FALSE(source.ReadsScreen());
  EXPECT_EQ(source.Grab(kBand).pixelColor(0, 0), QColor(Qt::red));
}

// A compositor that copies in the background has no copy of a new band at first: the band is
// black meanwhile, and neither the desktop nor the game's window is said to be missing.
TEST(WindowOrCompositorSource, AFirstCopyOnItsWayIsBlackAndNotAProblem) {
  auto window = std::make_unique<FakeWindow>();
  window->present = false;
  FakeCapture* capture = nullptr;
  WindowOrCompositorSource source(std::move(window), std::make_unique<CompositorScreenSource>([&] {
                                    auto made = std::make_unique<FakeCapture>(true);
                                    made->pending = true;
                                    capture = made.get();
                                    return made;
                                  }));
  EXPECT_EQ(source.Grab(kBand).pixelColor(0, 0), QColor(Qt::black));
  EXPECT_FALSE(source.WindowMissing());
  EXPECT_TRUE(source.ReadsScreen());

  ASSERT_NE(capture, nullptr);
  capture->pending = false;
  EXPECT_EQ(source.Grab(kBand).pixelColor(0, 0), QColor(Qt::green));
}

TEST(WindowOrCompositorSource, NeitherWindowNorCompositorIsAMissingWindow) {
  auto window = std::make_unique<FakeWindow>();
  window->present = false;
  WindowOrCompositorSource source(std::move(window),
                                  std::make_unique<CompositorScreenSource>([] { return nullptr; }));
  EXPECT_EQ(source.Grab(kBand).pixelColor(0, 0), QColor(Qt::black));
  EXPECT_TRUE(source.WindowMissing());
  EXPECT_FALSE(source.DesktopUnreadable());
}

}  // namespace
