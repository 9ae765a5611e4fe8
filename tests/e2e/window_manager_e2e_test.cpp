// Varnolet's lists and boxes on an X desktop with a window manager and no compositor, read from
// the screen's own pixels: they must show their contents, not a black or empty rectangle.

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>
#include <algorithm>

#include "demo_layout.h"
#include "e2e/openbox_process.h"
#include "e2e/varnolet_process.h"
#include "e2e/waits.h"
#include "e2e/x_desktop.h"
#include "settings/settings.h"

namespace {

const QSize kControlWindowSize(220, 355);

// The share of a picture's pixels that are light, as a list's or a box's ground is.
double LightShare(const QImage& picture) {
  if (picture.isNull()) return 0;
  int light = 0;
  for (int y = 0; y < picture.height(); ++y) {
    for (int x = 0; x < picture.width(); ++x) {
      const QColor colour = picture.pixelColor(x, y);
      if (colour.red() > 180 && colour.green() > 180 && colour.blue() > 180) ++light;
    }
  }
  return double(light) / (picture.width() * picture.height());
}

// Where the process's visible windows lie on the screen, by xwininfo: xdotool adds a window
// manager's frame offset to a managed window's place a second time.
std::vector<QRect> WindowsOnScreen(qint64 pid) {
  std::vector<QRect> windows;
  const QStringList ids =
      x_desktop::Xdotool({"search", "--onlyvisible", "--pid", QString::number(pid)})
          .split('\n', Qt::SkipEmptyParts);
  for (const QString& id : ids) {
    QProcess xwininfo;
    xwininfo.start("xwininfo", {"-id", id.trimmed()});
    xwininfo.waitForFinished(kDeadlineMs);
    const QString info = QString::fromUtf8(xwininfo.readAllStandardOutput());
    const auto value = [&info](const QString& label) {
      const QRegularExpressionMatch match =
          QRegularExpression(label + QStringLiteral(":\\s+(-?\\d+)")).match(info);
      return match.hasMatch() ? match.captured(1).toInt() : 0;
    };
    windows.emplace_back(value("Absolute upper-left X"), value("Absolute upper-left Y"),
                         value("Width"), value("Height"));
  }
  return windows;
}

bool IsControlWindow(const QRect& window) { return window.size() == kControlWindowSize; }
// Neither the control window nor the overlay.
bool IsListOrBox(const QRect& window) {
  return !IsControlWindow(window) && window.width() < 1000 && window.width() > 10;
}

// The process's window for which `is` holds, once there is one.
std::optional<QRect> WaitForWindowThat(qint64 pid, bool (*is)(const QRect&)) {
  std::optional<QRect> found;
  (void)QTest::qWaitFor(
      [&] {
        for (const QRect& window : WindowsOnScreen(pid)) {
          if (is(window)) found = window;
        }
        return found.has_value();
      },
      kDeadlineMs);
  return found;
}

// Whether the screen shows `window` with its own light ground, within a few seconds.
::testing::AssertionResult ShowsItsPixels(const QRect& window) {
  if (QTest::qWaitFor([&] { return LightShare(x_desktop::Grab(window)) > 0.5; }, 3000)) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure()
         << "it shows " << LightShare(x_desktop::Grab(window)) * 100 << " % light pixels";
}

class UnderAWindowManager : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(windowManager_.Start())
        << "openbox is missing (scripts/install-deps.sh installs it) or did not come up";
  }

 private:
  OpenboxProcess windowManager_;
};

TEST_F(UnderAWindowManager, ADropDownListAndABoxShowTheirOwnPixels) {
  VarnoletProcess varnolet;
  QFile::copy(RunDir() + "/tr/demo.tr", varnolet.workDir().filePath("tr/demo.tr"));
  Settings settings;
  settings.currentTitles = "demo";
  // Made for another screen than this 1920x1080 one: Start answers with a box.
  settings.configCombo = DemoConfigPosition(QSize(1280, 720));
  ASSERT_TRUE(SaveSettings(settings, varnolet.workDir().filePath("data/settings.txt")));
  varnolet.Start();
  const std::optional<QRect> control = WaitForWindowThat(varnolet.pid(), IsControlWindow);
  ASSERT_TRUE(control) << "the control window did not appear";
  ASSERT_TRUE(WaitUntilIdle(varnolet.pid()));

  // The configuration list, opened, lists the six configurations on a light ground.
  x_desktop::Click(control->topLeft() + QPoint(110, 122));
  const std::optional<QRect> list = WaitForWindowThat(varnolet.pid(), IsListOrBox);
  ASSERT_TRUE(list) << "the list did not open";
  EXPECT_TRUE(ShowsItsPixels(*list)) << "the open list";
  x_desktop::Xdotool({"key", "Escape"});
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        const std::vector<QRect> windows = WindowsOnScreen(varnolet.pid());
        return std::none_of(windows.begin(), windows.end(), IsListOrBox);
      },
      kDeadlineMs))
      << "the list did not close";

  // Start on the wrong screen size: the box that says so is drawn.
  ASSERT_TRUE(WaitUntilIdle(varnolet.pid()));
  x_desktop::Click(control->topLeft() + QPoint(160, 207));
  const std::optional<QRect> box = WaitForWindowThat(varnolet.pid(), IsListOrBox);
  ASSERT_TRUE(box) << "no box appeared";
  EXPECT_TRUE(ShowsItsPixels(*box)) << "the box";
  EXPECT_EQ(varnolet.Terminate(), 0);
}

}  // namespace
