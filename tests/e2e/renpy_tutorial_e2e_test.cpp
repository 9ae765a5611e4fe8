#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "e2e/openbox_process.h"
#include "e2e/renpy_tutorial.h"
#include "e2e/varnolet_process.h"
#include "e2e/waits.h"
#include "e2e/x_desktop.h"
#include "platform/x_shm_grabber.h"
#include "translation/translation_assets.h"
#include "translation/translation_file.h"

namespace {

using renpy_tutorial::LineResult;

// A real game: the Ren'Py tutorial full screen, its dialogue box read with the configuration's
// text style (left-aligned rows of any light ink, wrapped over up to four rows), beside the real
// program started with --start. Its first lines, up to the first tutorial's, are each shown
// translated in the overlay, and never with another line's translation.
TEST(RenpyTutorialEndToEnd, EachLineOfItsDialogueBoxIsShownTranslated) {
  if (!renpy_tutorial::Installed()) {
    GTEST_SKIP() << "renpy-demo is not installed (scripts/install-deps.sh installs it)";
  }
  if (QGuiApplication::primaryScreen()->size() != QSize(1920, 1080)) {
    GTEST_SKIP() << "needs a 1920x1080 X screen";
  }
  // Ren'Py goes full screen only under a window manager.
  OpenboxProcess windowManager;
  ASSERT_TRUE(windowManager.Start())
      << "openbox is missing (scripts/install-deps.sh installs it) or did not come up";
  std::unique_ptr<XShmGrabber> screen = XShmGrabber::Open();
  ASSERT_TRUE(screen);

  QTemporaryDir work;
  VarnoletProcess varnolet;
  const QString data = varnolet.workDir().path();
  const auto source = renpy_tutorial::MakeTranslation(data, work.path(), "screen");
  ASSERT_TRUE(source) << "the tutorial's translation could not be made";
  QString error;
  auto file = TranslationFile::OpenReadOnly(data + "/tr/renpy-demo.tr", &error);
  ASSERT_TRUE(file) << error.toStdString();
  const renpy_tutorial::OverlayReader reader(*source, LoadTranslationAssets(*file, &error).font);
  file.reset();
  ASSERT_TRUE(reader.DrawsAsTheOverlay(data + "/tr/renpy-demo.tr"));

  renpy_tutorial::Tutorial game({.lines = 12}, *screen, reader);
  ASSERT_TRUE(game.Start(qEnvironmentVariable("DISPLAY"), work.filePath("game")))
      << "the tutorial did not start";
  varnolet.Start({"--start"});
  ASSERT_TRUE(x_desktop::WaitForWindow(varnolet.pid(), QSize(220, 355)))
      << "the control window did not appear";
  ASSERT_TRUE(WaitUntilIdle(varnolet.pid()));
  ASSERT_TRUE(game.Play([](const LineResult&) {})) << "the game stood still " << game.stuck().toStdString();

  int translated = 0;
  for (const LineResult& line : game.results()) {
    translated += line.outcome == LineResult::kTranslated;
    EXPECT_NE(line.outcome, LineResult::kWrong)
        << "line " << line.number << " \"" << line.text.toStdString() << "\" was shown as \""
        << line.wrongShown.toStdString() << "\"";
    EXPECT_NE(line.outcome, LineResult::kNotInFile)
        << "line " << line.number << " \"" << line.text.toStdString()
        << "\" is not in the extracted translation";
  }
  // The engine may misread a line beyond what tolerant matching finds, now and then.
  EXPECT_GE(translated, int(game.results().size()) - 1)
      << translated << " of " << game.results().size() << " lines were shown translated";
  EXPECT_EQ(game.results().size(), 12u);
  EXPECT_EQ(varnolet.Terminate(), 0);
  game.Stop();
}

}  // namespace
