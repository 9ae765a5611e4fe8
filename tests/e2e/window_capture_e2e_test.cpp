// Reading the game's own window on the X server: the overlay lies exactly over the subtitle it
// translates and another window covers part of the game, yet the subtitle is read.

#include <gtest/gtest.h>

#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <algorithm>

#include "demo_layout.h"
#include "e2e/demo_game_process.h"
#include "e2e/varnolet_process.h"
#include "e2e/x_desktop.h"
#include "platform/window_source.h"
#include "settings/settings.h"
#include "support/qt_printers.h"
#include "translation/translation_file.h"

namespace {

const QSize kGameSize(1280, 720);
const QPoint kGamePosition(320, 180);
const QSize kOverlaySize(1000, 80);
const QSize kControlWindowSize(220, 355);
// How far below the overlay's top a one-row translation is drawn.
constexpr int kTranslationRowTop = 41;

// The demo game's configuration for a window of kGameSize, in the monitor's coordinates, with the
// overlay's translation row on the subtitle line itself.
CaptureConfig ConfigForGameWindow() {
  CaptureConfig config = DemoCaptureConfig(kGameSize);
  config.bandTop += kGamePosition.y();
  config.monitorWidth = 1920;
  config.monitorHeight = 1080;
  config.overlayTop = config.bandTop - kTranslationRowTop;
  return config;
}

TEST(WindowCaptureEndToEnd, ReadsTheGameUnderItsOwnOverlayAndAnotherWindow) {
  if (QGuiApplication::primaryScreen()->size() != QSize(1920, 1080)) {
    GTEST_SKIP() << "needs a 1920x1080 X screen";
  }
  DemoGameProcess game;
  ASSERT_TRUE(game.Start(kGameSize, kGamePosition)) << "the demo game did not start";
  game.ShowSubtitle("Halt! Who goes there?");

  VarnoletProcess varnolet;
  const QString trPath = varnolet.workDir().filePath("tr/demo.tr");
  ASSERT_TRUE(QFile::copy(RunDir() + "/tr/demo.tr", trPath));
  const CaptureConfig config = ConfigForGameWindow();
  {
    auto file = TranslationFile::Open(trPath, nullptr);
    ASSERT_TRUE(file);
    // Sorted before the shipped configurations, so it is the first in the list.
    ASSERT_GT(file->InsertConfig("0 game window", config), 0);
  }
  Settings settings;
  settings.currentTitles = "demo";
  settings.configCombo = 0;
  settings.chapterCombo = 1;
  settings.capture = "window";
  ASSERT_TRUE(SaveSettings(settings, varnolet.workDir().filePath("data/settings.txt")));

  // Covers the left part of the subtitle line, but not the band's centre, where the game's
  // window is looked for.
  QWidget cover(nullptr, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
  cover.setStyleSheet("background: rgb(200, 200, 200)");
  cover.setGeometry(QRect(QPoint(700, config.bandTop - 20),
                          QPoint(940, config.bandTop + config.lineHeight + 20)));
  cover.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&cover));

  varnolet.Start();
  const auto control = x_desktop::WaitForWindow(varnolet.pid(), kControlWindowSize, 10000);
  ASSERT_TRUE(control) << "the control window did not appear";
  x_desktop::Click(control->topLeft() + QPoint(160, 207));

  const auto shownWidth = [&] {
    const auto overlay = x_desktop::VisibleWindowOfSize(varnolet.pid(), kOverlaySize);
    return overlay ? x_desktop::YellowTextWidth(WindowContent(overlay->first)) : 0;
  };
  int halt = 0;
  ASSERT_TRUE(QTest::qWaitFor([&] { return (halt = shownWidth()) > 0; }, 20000))
      << "no translation appeared in the overlay";
  const auto overlay = x_desktop::VisibleWindowOfSize(varnolet.pid(), kOverlaySize);
  ASSERT_TRUE(overlay);
  EXPECT_EQ(overlay->second.topLeft(), QPoint(460, config.overlayTop))
      << "the overlay is not over the band";

  // The next line is read through the translation lying over it.
  game.ShowSubtitle("Thank you.");
  int thanks = 0;
  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        thanks = shownWidth();
        return thanks > 0 && thanks != halt;
      },
      20000))
      << "the next subtitle was not translated";
  EXPECT_LT(thanks, halt) << "\"Děkuji.\" is shorter than the guard's question";

  EXPECT_EQ(varnolet.Terminate(), 0);
}

}  // namespace
