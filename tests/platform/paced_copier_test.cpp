#include "platform/paced_copier.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTest>
#include <atomic>

namespace {

using namespace std::chrono_literals;

const QRect kBand(100, 880, 40, 6);
const QRect kOtherBand(100, 700, 40, 6);

// A copy whose pixel tells the rectangle's top and which copy it was; `ms` long, failing on
// request.
class FakeScreen {
 public:
  explicit FakeScreen(int ms = 0) : ms_(ms) {}
  QImage Copy(const QRect& rect) {
    QTest::qSleep(ms_);
    const int number = ++copies;
    if (failing) return {};
    QImage image(rect.size(), QImage::Format_RGB32);
    image.fill(qRgb(rect.top() % 256, number % 256, 0));
    return image;
  }
  std::atomic_int copies = 0;
  std::atomic_bool failing = false;

 private:
  int ms_;
};

// Asks for `rect` every 5 ms until a copy comes or `timeoutMs` passes.
QImage WaitForCopy(PacedCopier& copier, const QRect& rect, int timeoutMs = 2000) {
  QImage image;
  (void)QTest::qWaitFor(
      [&] {
        image = copier.Latest(rect);
        if (image.isNull()) QTest::qSleep(5);
        return !image.isNull();
      },
      timeoutMs);
  return image;
}

int TopOf(const QImage& image) { return qRed(image.pixel(0, 0)); }

TEST(PacedCopier, GivesTheNewestCopyOfTheRectangleAskedAndNoneOfAnother) {
  FakeScreen screen(30);
  PacedCopier copier([&](const QRect& rect) { return screen.Copy(rect); }, 10ms, 1s);

  // The first copy is on its way.
  EXPECT_TRUE(copier.Latest(kBand).isNull());
  EXPECT_TRUE(copier.Pending());
  const QImage first = WaitForCopy(copier, kBand);
  ASSERT_FALSE(first.isNull());
  EXPECT_EQ(first.size(), kBand.size());
  EXPECT_EQ(TopOf(first), kBand.top() % 256);
  EXPECT_FALSE(copier.Pending());

  // Later copies replace it.
  ASSERT_TRUE(QTest::qWaitFor([&] { return screen.copies >= 4; }, 2000));
  EXPECT_NE(qGreen(copier.Latest(kBand).pixel(0, 0)), qGreen(first.pixel(0, 0)));

  // Another band is never answered with a copy of the first.
  EXPECT_TRUE(copier.Latest(kOtherBand).isNull());
  EXPECT_TRUE(copier.Pending());
  const QImage other = WaitForCopy(copier, kOtherBand);
  ASSERT_FALSE(other.isNull());
  EXPECT_EQ(TopOf(other), kOtherBand.top() % 256);
}

TEST(PacedCopier, AnswersAtOnceWhileASlowCopyIsMade) {
  FakeScreen screen(300);
  PacedCopier copier([&](const QRect& rect) { return screen.Copy(rect); }, 0ms, 1s);
  ASSERT_FALSE(WaitForCopy(copier, kBand).isNull());
  QElapsedTimer timer;
  timer.start();
  for (int i = 0; i < 100; ++i) EXPECT_FALSE(copier.Latest(kBand).isNull());
  EXPECT_LT(timer.elapsed(), 100) << "a copy being made held the caller up";
}

TEST(PacedCopier, CopiesAtMostOncePerPaceWhileAskedAndRestsWhenNoLongerAsked) {
  FakeScreen screen;
  PacedCopier copier([&](const QRect& rect) { return screen.Copy(rect); }, 100ms, 300ms);
  // Asked as the change check asks, about every 30 ms, for a second.
  QElapsedTimer timer;
  timer.start();
  while (timer.elapsed() < 1000) {
    copier.Latest(kBand);
    QTest::qSleep(30);
  }
  const int asked = screen.copies;
  EXPECT_GE(asked, 7);
  EXPECT_LE(asked, 12);

  // Nobody asks: the copying stops after the rest time.
  QTest::qSleep(600);
  const int rested = screen.copies;
  EXPECT_LE(rested, asked + 4);
  QTest::qSleep(500);
  EXPECT_EQ(screen.copies, rested) << "copies went on with nobody asking";

  // Asked again: a copy from before the rest is not given out as the screen now.
  EXPECT_TRUE(copier.Latest(kBand).isNull());
  EXPECT_FALSE(WaitForCopy(copier, kBand).isNull());
  EXPECT_GT(screen.copies, rested);
}

TEST(PacedCopier, AFailedCopyIsNullAndNotPendingAndIsTriedAgain) {
  FakeScreen screen;
  screen.failing = true;
  PacedCopier copier([&](const QRect& rect) { return screen.Copy(rect); }, 20ms, 1s);
  copier.Latest(kBand);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !copier.Pending(); }, 2000));
  EXPECT_TRUE(copier.Latest(kBand).isNull());

  screen.failing = false;
  EXPECT_FALSE(WaitForCopy(copier, kBand).isNull());
}

}  // namespace
