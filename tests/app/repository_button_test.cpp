/*
 * Checks that the repository button opens the browser window as a child of the control window,
 * disables the control window's buttons and lists while it is open, and on close re-enables them
 * and stores the typed address in the settings.
 */
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>

#include "app/app_fixture.h"
#include "app/control_window.h"
#include "online/repository_browser.h"
#include "online/repository_window.h"

namespace {

using RepositoryButtonTest = AppTest;

TEST_F(RepositoryButtonTest, OpensTheBrowserAndLocksTheControlWindowUntilItCloses) {
  MakeTranslation("empty");
  StartApp();
  ASSERT_EQ(startStatus, 0);
  auto* repositoryButton = app->controlWindow()->findChild<QPushButton*>("repositoryButton");
  ASSERT_TRUE(repositoryButton->isEnabled());

  repositoryButton->click();

  ASSERT_NE(app->repositoryBrowser(), nullptr);
  RepositoryWindow* window = app->repositoryBrowser()->window();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(window->parentWidget(), app->controlWindow());
  for (const char* name : {"repositoryButton", "configList", "monitorList", "chapterList",
                           "startButton", "aboutButton", "translationAboutButton"}) {
    EXPECT_FALSE(app->controlWindow()->findChild<QWidget*>(name)->isEnabled()) << name;
  }

  // The address is only typed, never loaded; closing the window is what must write it to the
  // settings.
  window->urlField()->setText("https://example.org/list.txt");
  window->close();

  EXPECT_EQ(app->repositoryBrowser()->window(), nullptr);
  EXPECT_TRUE(repositoryButton->isEnabled());
  EXPECT_TRUE(app->controlWindow()->startButton()->isEnabled());
  EXPECT_EQ(LoadSettings().repoUrl, "https://example.org/list.txt");
}

}  // namespace
