#include <gtest/gtest.h>

#include <QFile>
#include <QTest>
#include <algorithm>

#include "e2e/varnolet_process.h"
#include "e2e/waits.h"
#include "e2e/x_desktop.h"
#include "settings/settings.h"
#include "support/new_translation_file.h"
#include "support/qt_printers.h"

namespace {

const QSize kControlWindowSize(220, 355);

TEST(StartupEndToEnd, WithoutATranslationFileOneBoxAppearsAndTheProgramFails) {
  VarnoletProcess varnolet;
  varnolet.Start();
  std::vector<QRect> windows;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        windows = x_desktop::VisibleWindows(varnolet.pid());
        return !windows.empty();
      },
      kDeadlineMs))
      << "no message box appeared";
  ASSERT_EQ(windows.size(), 1u);
  EXPECT_NE(windows[0].size(), kControlWindowSize);
  // The box may take a moment to accept keys after it shows: press until it closes.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        x_desktop::PressKeyIn(varnolet.pid(), "Return");
        return varnolet.process().waitForFinished(500);
      },
      kDeadlineMs))
      << "the box did not close";
  EXPECT_NE(varnolet.process().exitCode(), 0);
}

TEST(StartupEndToEnd, FirstStartOpensTheControlWindowAndWritesTheSettings) {
  VarnoletProcess varnolet;
  QFile::copy(RunDir() + "/tr/empty.tr", varnolet.workDir().filePath("tr/empty.tr"));
  varnolet.Start();
  ASSERT_TRUE(x_desktop::WaitForWindow(varnolet.pid(), kControlWindowSize));
  const Settings written = LoadSettings(varnolet.workDir().filePath("data/settings.txt"));
  EXPECT_EQ(written.currentTitles, "empty");
  EXPECT_TRUE(varnolet.workDir().ReadFile("data/settings.txt").startsWith("\xEF\xBB\xBF\r\n"));
  // SIGTERM leaves through the same orderly end as closing the control window.
  EXPECT_EQ(varnolet.Terminate(), 0);
}

// A box during start-up runs its own event loop; a signal then must end the program instead of
// letting the start-up go on into a loop nobody can leave.
TEST(StartupEndToEnd, ASignalWhileAStartUpBoxIsOpenEndsTheProgram) {
  VarnoletProcess varnolet;
  {
    auto file = NewTranslationFile(varnolet.workDir().filePath("tr/broken.tr"));
    ASSERT_TRUE(file);
    ASSERT_TRUE(file->database().Exec(
        "ALTER TABLE ca RENAME COLUMN k TO z"));  // the chapter list fails to fill
  }
  Settings settings;
  settings.currentTitles = "broken";
  const QString settingsPath = varnolet.workDir().filePath("data/settings.txt");
  ASSERT_TRUE(SaveSettings(settings, settingsPath));
  varnolet.Start();
  // A box: a window smaller than the control window (the desktop may be listed as well).
  const auto isBox = [](const QRect& window) {
    return window.width() < 1000 && window.size() != kControlWindowSize;
  };
  std::vector<QRect> windows;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        windows = x_desktop::VisibleWindows(varnolet.pid());
        return std::any_of(windows.begin(), windows.end(), isBox);
      },
      kDeadlineMs))
      << "no message box appeared";
  EXPECT_TRUE(std::none_of(windows.begin(), windows.end(), [](const QRect& w) {
    return w.size() == kControlWindowSize;
  })) << "the start-up went on past the box";

  EXPECT_EQ(varnolet.Terminate(), 0);
  EXPECT_EQ(LoadSettings(settingsPath).currentTitles, "broken");
}

}  // namespace
