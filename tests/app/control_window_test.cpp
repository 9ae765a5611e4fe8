/*
 * Checks the control window built over a LanguageTable with no file loaded, which the expected
 * captions show to be Czech. It covers the title bar and title, the fixed size and layout, locking
 * and the running state. It also covers the list signal, caption fitting in Czech and English, and
 * the close request.
 */
#include "app/control_window.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "platform/window_title.h"
#include "settings/language_table.h"
#include "support/caption_fit.h"
#include "support/qt_printers.h"
#include "support/temp_work_dir.h"
#include "support/window_layout.h"
#include "tuning/monitor_selection.h"

namespace {

class ControlWindowTest : public ::testing::Test {
 protected:
  LanguageTable texts;
  // A fresh window for each test, built over the default texts.
  ControlWindow window{texts};

  // Finds a child widget by object name; gives nullptr when no child has that name.
  QWidget* Named(const char* name) { return window.findChild<QWidget*>(name); }
};

TEST_F(ControlWindowTest, TheTitleBarOffersOnlyTheCloseButton) {
  const Qt::WindowFlags flags = window.windowFlags();
  EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
  EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
  EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
}

// Until a translation names it, the window (and its task bar entry) bears the program's name.
TEST_F(ControlWindowTest, TheTitleIsTheProgramsNameUntilATranslationNamesIt) {
  EXPECT_EQ(window.windowTitle(), "Varnolet");
  for (const auto& [title, shown] :
       {std::pair{"", "Varnolet"}, std::pair{" ", "Varnolet"}, std::pair{"Hra 1.0", "Hra 1.0"}}) {
    EXPECT_EQ(TitleOrProgramName(title), shown);
  }
}

// The window keeps its fixed size and its controls stand inside it, apart from each other.
TEST_F(ControlWindowTest, ControlsStandInsideTheWindowApart) {
  EXPECT_EQ(window.size(), QSize(220, 355));
  for (const char* name : {"repositoryButton", "configList", "monitorList", "chapterList",
                           "startButton", "aboutButton", "translationAboutButton"}) {
    EXPECT_NE(Named(name), nullptr) << name;
  }
  // LayoutFaults describes each control that leaves the window or overlaps another; an empty list
  // means none do.
  const QStringList faults = LayoutFaults(&window);
  EXPECT_TRUE(faults.isEmpty()) << faults.join("\n").toStdString();
}

TEST_F(ControlWindowTest, LockingDisablesEveryControlAndUnlockingEnablesThemAgain) {
  // The status line is not lockable, so it stays readable while the controls are locked.
  const char* lockable[] = {"repositoryButton",      "configList",  "monitorList",
                            "chapterList",           "startButton", "aboutButton",
                            "translationAboutButton"};
  window.LockControls(true);
  for (const char* name : lockable) EXPECT_FALSE(Named(name)->isEnabled()) << name;
  window.LockControls(false);
  for (const char* name : lockable) EXPECT_TRUE(Named(name)->isEnabled()) << name;
}

TEST_F(ControlWindowTest, TheRunningStateShowsInTheStatusLineAndButton) {
  window.ShowRunning(true);
  EXPECT_EQ(window.statusLine()->text(), "Stav: běží...");
  // While running, the status line is drawn in pure red.
  EXPECT_EQ(window.statusLine()->palette().color(QPalette::WindowText), QColor(255, 0, 0));
  EXPECT_EQ(window.startButton()->text(), "Stop");
  // The start button stays enabled while running, since its caption is now Stop.
  EXPECT_TRUE(window.startButton()->isEnabled());
  window.ShowRunning(false);
  EXPECT_EQ(window.statusLine()->text(), "Stav: zastaveno.");
  EXPECT_EQ(window.startButton()->text(), "Start");
}

TEST_F(ControlWindowTest, FillingAListReportsNoChangeButTheUserChoiceDoes) {
  QSignalSpy chosen(&window, &ControlWindow::chapterChosen);
  // Filling with index 2 selected emits no chapterChosen, yet the selection still reads 2.
  window.FillChapters({"0", "1", "2"}, 2);
  EXPECT_EQ(chosen.count(), 0);
  EXPECT_EQ(window.selectedChapter(), 2);
  // A change of the current index after filling counts as a choice and emits chapterChosen once.
  window.chapterList()->setCurrentIndex(1);
  EXPECT_EQ(chosen.count(), 1);
  EXPECT_EQ(window.selectedChapter(), 1);
}

TEST(ControlWindowCaptionsTest, EveryCaptionFitsItsControlInBothLanguages) {
  for (const QString language : {"cs", "en"}) {
    LanguageTable texts;
    // Czech is what the table holds without a file, so only English is loaded from the source
    // tree's language files.
    if (language != "cs") texts.Load(SourceDir() + "/data/lang/language_" + language + ".txt");
    ControlWindow window(texts);
    // The monitor list gets labels for three monitors so that its captions are measured too.
    window.FillMonitors(MonitorLabels(texts, 3), 0);
    // Both states are measured because the status line and the start button change caption with
    // the running state.
    for (const bool running : {false, true}) {
      window.ShowRunning(running);
      const QStringList cutOff = CaptionsCutOff(&window);
      EXPECT_TRUE(cutOff.isEmpty())
          << language.toStdString() << ": " << cutOff.join("; ").toStdString();
    }
  }
}

TEST_F(ControlWindowTest, ClosingTheWindowAsksTheApplicationToEnd) {
  QSignalSpy closing(&window, &ControlWindow::closeRequested);
  window.show();
  window.close();
  // Closing emits closeRequested once, leaving the decision to end to whoever listens.
  EXPECT_EQ(closing.count(), 1);
}

}  // namespace
