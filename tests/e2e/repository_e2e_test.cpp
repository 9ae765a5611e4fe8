#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QTest>

#include "e2e/varnolet_process.h"
#include "e2e/waits.h"
#include "e2e/x_desktop.h"
#include "settings/settings.h"
#include "support/local_http_server.h"
#include "support/qt_printers.h"
#include "support/translation_bytes.h"

namespace {

const QSize kControlWindowSize(220, 355);
const QSize kBrowserSize(800, 400);
// Client positions of the controls clicked below.
const QPoint kRepositoryButton(110, 66);
const QPoint kLoadButton(685, 22);
const QPoint kDownloadButton(95, 377);
const QPoint kSelectButton(705, 377);
// The list starts at y 70 with a frame, a header row and rows 20 pixels high.
QPoint ListRow(int row) { return {100, 70 + 1 + 20 + row * 20 + 10}; }

bool Requested(const LocalHttpServer& server, const QByteArray& path) {
  for (const auto& request : server.requests()) {
    if (request.path == path) return true;
  }
  return false;
}

// The process that shows a window with exactly this title; 0 when there is none.
qint64 ProcessShowing(const QString& title) {
  const QString ids = x_desktop::Xdotool(
      {"search", "--onlyvisible", "--name", "^" + QRegularExpression::escape(title) + "$"});
  const QString id = ids.section('\n', 0, 0);
  if (id.isEmpty()) return 0;
  return x_desktop::Xdotool({"getwindowpid", id}).trimmed().toLongLong();
}

TEST(RepositoryEndToEnd, ADownloadedTranslationIsSelectedAndTheProgramRestartsOnIt) {
  LocalHttpServer server;
  VarnoletProcess varnolet;
  TempWorkDir& work = varnolet.workDir();
  work.WriteFile("tr/first.tr", TranslationFileBytes(work, "First"));
  const QByteArray second = TranslationFileBytes(work, "Second");
  server.Serve("/second.tr", HttpReply::Body(second));
  server.Serve("/repo.txt",
               HttpReply::Body("Second|cs|Ann|second|" + server.Url("/second.tr").toUtf8() + "\n"));
  Settings settings;
  settings.currentTitles = "first";
  settings.repoUrl = server.Url("/repo.txt");
  ASSERT_TRUE(SaveSettings(settings, work.filePath("data/settings.txt")));

  varnolet.Start();
  const auto control = x_desktop::WaitForWindow(varnolet.pid(), kControlWindowSize);
  ASSERT_TRUE(control);
  x_desktop::Click(control->topLeft() + kRepositoryButton);
  const auto browser = x_desktop::WaitForWindow(varnolet.pid(), kBrowserSize);
  ASSERT_TRUE(browser);
  x_desktop::Click(browser->topLeft() + kLoadButton);
  ASSERT_TRUE(QTest::qWaitFor([&] { return Requested(server, "/repo.txt"); }, kDeadlineMs));

  // The list fills once the answer is read: until then the row and the button take no click.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        x_desktop::Click(browser->topLeft() + ListRow(0));
        x_desktop::Click(browser->topLeft() + kDownloadButton);
        return QTest::qWaitFor([&] { return Requested(server, "/second.tr"); }, 1000);
      },
      kDeadlineMs));
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return work.ReadFile("tr/second.tr") == second; }, kDeadlineMs));

  // Rows now: the published "second", then the local "first" and "second" by name.
  qint64 restarted = 0;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        if (varnolet.process().state() == QProcess::Running) {
          x_desktop::Click(browser->topLeft() + ListRow(2));
          x_desktop::Click(browser->topLeft() + kSelectButton);
        }
        restarted = ProcessShowing("Second 1.0");
        return restarted != 0 &&
               QTest::qWaitFor([&] { return varnolet.process().state() == QProcess::NotRunning; },
                               1000);
      },
      kDeadlineMs));

  EXPECT_NE(restarted, varnolet.pid());
  EXPECT_EQ(varnolet.process().exitCode(), 0);
  EXPECT_EQ(LoadSettings(work.filePath("data/settings.txt")).currentTitles, "second");
  EXPECT_TRUE(TerminateDetached(restarted, kDeadlineMs));
}

}  // namespace
