/*
 * Tests the repository browser, whose window lists the translation files in the tr folder and,
 * when asked, a pipe-separated list fetched from a repository address, and downloads a chosen
 * entry into tr. The fixture wires the browser to a local HTTP server, a dialog recorder, and
 * hooks that log control-window locks, count saves and count restarts, with restartSucceeds
 * deciding what the restart hook returns. Every test starts with tr/game.tr titled Game, the
 * address pointing at /repo.txt and game as the current titles. Transfers are followed through the
 * load button's enabled state, the server's request count and the browser's HttpClient children.
 */
#include "online/repository_browser.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <algorithm>
#include <vector>

#include "online/repository_window.h"
#include "platform/http_client.h"
#include "settings/language_table.h"
#include "settings/settings.h"
#include "support/local_http_server.h"
#include "support/qt_printers.h"
#include "support/test_doubles.h"
#include "support/translation_bytes.h"

namespace {

constexpr int kWaitMs = 30000;
// Background that marks the current titles among the local rows.
const QColor kLightGreen(214, 234, 198);

class RepositoryBrowserTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gameFile = TranslationFileBytes(workDir, "Game");
    workDir.WriteFile("tr/game.tr", gameFile);
    settings.repoUrl = server.Url("/repo.txt");
    settings.currentTitles = "game";
  }

  RepositoryWindow& Open() {
    browser.OpenRepositoryBrowser(nullptr);
    return *browser.window();
  }

  // The transfers of the open window; once given up, each is deleted when it has ended.
  std::vector<QPointer<HttpClient>> Transfers() {
    std::vector<QPointer<HttpClient>> transfers;
    for (HttpClient* client : browser.findChildren<HttpClient*>()) transfers.emplace_back(client);
    return transfers;
  }

  // Waits until every one of `transfers` has ended.
  static bool WaitForTheirEnd(const std::vector<QPointer<HttpClient>>& transfers) {
    // True once every recorded transfer has been deleted; false if that takes longer than kWaitMs.
    return QTest::qWaitFor(
        [&] {
          return std::all_of(transfers.begin(), transfers.end(),
                             [](const QPointer<HttpClient>& client) { return client.isNull(); });
        },
        kWaitMs);
  }

  // Presses a button and waits until the transfer it started has ended.
  void PressAndWait(QPushButton* button) {
    button->click();
    // The load button stays disabled during any transfer, list or download, so its return marks
    // the end whichever button was pressed.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window().loadButton()->isEnabled(); }, kWaitMs));
  }

  // Opens the browser, loads a list that names the current file "game" and downloads `newer`
  // as it; waits until the list has been loaded again.
  void DownloadTheCurrentFile(const QByteArray& newer) {
    // One entry whose fourth field, the file name, is game, the current titles, so downloading it
    // replaces tr/game.tr.
    server.Serve("/repo.txt",
                 HttpReply::Body("Game 2|cs|Ann|game|" + server.Url("/game.tr").toUtf8() + "\n"));
    server.Serve("/game.tr", HttpReply::Body(newer));
    Open();
    PressAndWait(window().loadButton());
    list().selectRow(0);
    PressAndWait(window().downloadButton());
    // Three requests: the list, the file, and the list loaded again after the download; the second
    // wait lets that reload finish.
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.requests().size() == 3; }, kWaitMs));
    ASSERT_TRUE(QTest::qWaitFor([&] { return window().loadButton()->isEnabled(); }, kWaitMs));
  }

  RepositoryWindow& window() { return *browser.window(); }
  QTableWidget& list() { return *window().list(); }
  QString Cell(int row, int column) { return list().item(row, column)->text(); }
  // Matches the name column and whether the row is local, which local rows mark with 1 under
  // Qt::UserRole in column 0; returns -1 when no row matches.
  int RowNamed(const QString& name, bool local) {
    for (int row = 0; row < list().rowCount(); ++row) {
      const bool rowIsLocal = list().item(row, 0)->data(Qt::UserRole).toInt() == 1;
      if (Cell(row, RepositoryWindow::kNameColumn) == name && rowIsLocal == local) return row;
    }
    return -1;
  }
  std::vector<QByteArray> RequestedPaths() {
    std::vector<QByteArray> paths;
    for (const auto& request : server.requests()) paths.push_back(request.path);
    return paths;
  }

  TempWorkDir workDir;
  LocalHttpServer server;
  LanguageTable texts;
  RecordingDialogs dialogs;
  Settings settings;
  std::vector<bool> locks;
  int saves = 0;
  int restarts = 0;
  bool restartSucceeds = true;
  // Declared after texts, dialogs, settings and the hook state, so all of these exist before the
  // browser is built; the restart hook reads restartSucceeds at call time.
  RepositoryBrowser browser{
      texts, dialogs, settings,
      RepositoryBrowserHooks{[this](bool locked) { locks.push_back(locked); }, [this] { ++saves; },
                             [this] {
                               ++restarts;
                               return restartSucceeds;
                             }}};
  QByteArray gameFile;
};

TEST_F(RepositoryBrowserTest, OpensOnTheLocalFilesWithoutTouchingTheNetwork) {
  // a.tr.tr must be listed as a.tr, the empty and .txt files not at all, and a database without
  // the translation layout as an error row, which with game makes three rows.
  workDir.WriteFile("tr/a.tr.tr", TranslationFileBytes(workDir, "Double"));
  workDir.WriteFile("tr/zero.tr", {});
  workDir.WriteFile("tr/notes.txt", "not a translation");
  {
    QString error;
    auto broken = Database::Create(workDir.filePath("tr/broken.tr"), &error);
    ASSERT_TRUE(broken && broken->Exec("CREATE TABLE t (so TEXT)"));
  }

  Open();

  // Opening locks the control window once and sends no request.
  EXPECT_EQ(locks, std::vector<bool>{true});
  EXPECT_EQ(window().windowTitle(), "Vybrat titulky");
  EXPECT_EQ(window().size(), QSize(800, 400));
  EXPECT_EQ(window().urlField()->text(), settings.repoUrl);
  EXPECT_FALSE(window().downloadButton()->isEnabled());
  EXPECT_FALSE(window().selectButton()->isEnabled());
  EXPECT_TRUE(list().isColumnHidden(RepositoryWindow::kUrlColumn));
  ASSERT_EQ(list().rowCount(), 3);
  const int game = RowNamed("game", true);
  ASSERT_GE(game, 0);
  EXPECT_EQ(Cell(game, 0), "Game");
  EXPECT_EQ(Cell(game, 3), "1.0");
  EXPECT_EQ(list().item(game, 4)->background().color(), kLightGreen);
  EXPECT_GE(RowNamed("a.tr", true), 0);
  const int broken = RowNamed("", true);
  ASSERT_GE(broken, 0);
  // The error row shows the file name in column 0 and leaves the name column empty; one error
  // dialog is raised for it.
  EXPECT_EQ(Cell(broken, 0), "error: broken.tr");
  ASSERT_EQ(dialogs.errors.size(), 1u);
  EXPECT_EQ(dialogs.errors[0].title, "Chyba");
  EXPECT_TRUE(server.requests().empty());

  // An error row has no file name, so it cannot be selected; a good local row can.
  list().selectRow(broken);
  EXPECT_FALSE(window().selectButton()->isEnabled());
  list().selectRow(game);
  EXPECT_TRUE(window().selectButton()->isEnabled());
  EXPECT_TRUE(window().downloadButton()->isEnabled());
}

TEST_F(RepositoryBrowserTest, AHostileListIsShownButNothingOfItIsWritten) {
  const QByteArray longName(10000, 'n');
  // A CRLF ending, a two-field line, a blank line, names with .. and /, a 10000-character name and
  // bytes that are not valid UTF-8: all seven lines become rows, ahead of the local Game row.
  server.Serve("/repo.txt",
               HttpReply::Body("Good|cs|Ann|good|" + server.Url("/good.tr").toUtf8() +
                               "\r\nShort|en\n\n"
                               "Up|cs|Eve|../x|" +
                               server.Url("/good.tr").toUtf8() + "\nDeep|cs|Eve|a/b|" +
                               server.Url("/good.tr").toUtf8() + "\nLong|cs|Eve|" + longName + "|" +
                               server.Url("/good.tr").toUtf8() + "\nBad \xff\xfe|cs|Eve|bad\xff|" +
                               server.Url("/good.tr").toUtf8()));
  server.Serve("/good.tr", HttpReply::Body(TranslationFileBytes(workDir, "Good")));
  Open();
  const auto before = FolderContent(workDir.filePath("tr"));

  PressAndWait(window().loadButton());

  ASSERT_EQ(list().rowCount(), 8);
  EXPECT_EQ(Cell(0, 0), "Good");
  EXPECT_EQ(Cell(1, 0), "Short");
  EXPECT_EQ(Cell(1, RepositoryWindow::kNameColumn), "");
  EXPECT_EQ(Cell(2, 0), "");
  EXPECT_EQ(Cell(3, RepositoryWindow::kNameColumn), "../x");
  EXPECT_EQ(Cell(5, RepositoryWindow::kNameColumn), QString(longName));
  EXPECT_TRUE(Cell(6, 0).startsWith("Bad "));
  EXPECT_EQ(Cell(7, 0), "Game");  // the local rows follow the list
  EXPECT_TRUE(dialogs.errors.empty());

  // Every row but the first names no plain file: each download is refused before any transfer.
  for (int row = 1; row <= 6; ++row) {
    SCOPED_TRACE(row);
    dialogs.errors.clear();
    list().selectRow(row);
    window().downloadButton()->click();
    ASSERT_EQ(dialogs.errors.size(), 1u);
    EXPECT_EQ(dialogs.errors[0].title, "Chyba");
    EXPECT_TRUE(window().loadButton()->isEnabled());
  }
  // Only the list was requested, tr is unchanged, and no _dwn_repo.txt was left in the working
  // folder.
  EXPECT_EQ(RequestedPaths(), std::vector<QByteArray>{"/repo.txt"});
  EXPECT_EQ(FolderContent(workDir.filePath("tr")), before);
  EXPECT_FALSE(QFile::exists(workDir.filePath("_dwn_repo.txt")));
}

TEST_F(RepositoryBrowserTest, AListThatCannotBeFetchedKeepsTheLocalRows) {
  // One byte over kMaxRepositoryListBytes; /missing.txt is not served at all, which gives 404.
  server.Serve("/big.txt", HttpReply::Body(QByteArray(kMaxRepositoryListBytes + 1, 'x')));
  Open();
  const struct {
    QByteArray path;
    QString reason;
  } cases[] = {{"/missing.txt", "Server odpověděl stavem 404."},
               {"/big.txt", "Odpověď serveru je větší než 1.00 MiB."}};
  for (const auto& [path, reason] : cases) {
    SCOPED_TRACE(path.constData());
    dialogs.errors.clear();
    window().urlField()->setText(server.Url(path));
    PressAndWait(window().loadButton());
    ASSERT_EQ(dialogs.errors.size(), 1u);
    EXPECT_EQ(dialogs.errors[0].text, "Nepodařilo se stáhnout obsah repozitáře.\n" + reason);
    // The local Game row survives each failed fetch, and the load button is back to its idle
    // label.
    ASSERT_EQ(list().rowCount(), 1);
    EXPECT_EQ(Cell(0, 0), "Game");
    EXPECT_EQ(window().loadButton()->text(), "Načíst seznam titulků z repozitáře");
  }
}

TEST_F(RepositoryBrowserTest, AFailedDownloadNamesTheAddressAndPutsItOnTheClipboard) {
  server.Serve("/repo.txt", HttpReply::Body("Game again|cs|Ann|game|" +
                                            server.Url("/page.html").toUtf8() + "\n"));
  // The entry's address serves an HTML page: it downloads, but is not a translation file.
  server.Serve("/page.html", HttpReply::Body("<html>We moved</html>"));
  Open();
  PressAndWait(window().loadButton());
  list().selectRow(0);

  PressAndWait(window().downloadButton());

  ASSERT_EQ(dialogs.errors.size(), 1u);
  EXPECT_TRUE(dialogs.errors[0].text.startsWith("Nepodařilo se stáhnout titulky. " +
                                                server.Url("/page.html") +
                                                "\nStažený soubor není soubor překladu: "))
      << dialogs.errors[0].text.toStdString();
  // The failed address goes to the clipboard, tr/game.tr keeps its bytes and no restart is
  // scheduled.
  EXPECT_EQ(QGuiApplication::clipboard()->text(), server.Url("/page.html"));
  EXPECT_EQ(workDir.ReadFile("tr/game.tr"), gameFile);
  EXPECT_EQ(window().downloadButton()->text(), "Stáhnout označené titulky");
  EXPECT_FALSE(browser.restartOnClose());
}

TEST_F(RepositoryBrowserTest, DownloadingAnotherFileListsItBesideItsRepositoryRow) {
  server.Serve("/repo.txt",
               HttpReply::Body("Other|cs|Ann|other|" + server.Url("/other.tr").toUtf8() + "\n"));
  const QByteArray other = TranslationFileBytes(workDir, "Other");
  server.Serve("/other.tr", HttpReply::Body(other));
  Open();
  PressAndWait(window().loadButton());
  list().selectRow(0);
  // A repository row cannot become the current titles; only local rows can.
  EXPECT_FALSE(window().selectButton()->isEnabled());  // a repository row

  PressAndWait(window().downloadButton());
  // The list is loaded again after the download.
  ASSERT_TRUE(QTest::qWaitFor([&] { return server.requests().size() == 3; }, kWaitMs));
  ASSERT_TRUE(QTest::qWaitFor([&] { return window().loadButton()->isEnabled(); }, kWaitMs));

  EXPECT_TRUE(dialogs.errors.empty());
  EXPECT_EQ(workDir.ReadFile("tr/other.tr"), other);
  EXPECT_GE(RowNamed("other", false), 0);
  // After the reload the file shows both as its repository row and as a local row.
  const int local = RowNamed("other", true);
  ASSERT_GE(local, 0);
  EXPECT_FALSE(browser.restartOnClose());

  list().selectRow(local);
  window().selectButton()->click();
  // Selecting a local row sets the current titles and saves and restarts at once, with the window
  // still open.
  EXPECT_EQ(settings.currentTitles, "other");
  EXPECT_EQ(saves, 1);
  EXPECT_EQ(restarts, 1);
}

TEST_F(RepositoryBrowserTest, DownloadingTheCurrentFileRestartsWhenTheBrowserCloses) {
  const QByteArray newer = TranslationFileBytes(workDir, "Game 2");
  QString error;
  // Opened before the download, so the test can show that this handle still reads the replaced
  // file's former content.
  const auto current = TranslationFile::Open("tr/game.tr", &error);
  ASSERT_TRUE(current);
  DownloadTheCurrentFile(newer);

  EXPECT_EQ(workDir.ReadFile("tr/game.tr"), newer);
  // The open translation keeps reading the file it opened until the restart.
  ASSERT_FALSE(current->InfoRecords().rows.empty());
  EXPECT_EQ(current->InfoRecords().rows.back().title, "Game");
  // Replacing the current file defers the restart until the window closes.
  EXPECT_TRUE(browser.restartOnClose());
  window().urlField()->setText("http://127.0.0.1:1/typed.txt");
  window().close();
  // Closing stores the typed address rather than the one loaded, saves once and runs the restart
  // hook once.
  EXPECT_EQ(settings.repoUrl, "http://127.0.0.1:1/typed.txt");
  EXPECT_EQ(saves, 1);
  EXPECT_EQ(restarts, 1);
}

TEST_F(RepositoryBrowserTest, ATransferShowsProgressAndCanBeCancelled) {
  server.Serve("/repo.txt",
               HttpReply::Body("Slow|cs|Ann|game|" + server.Url("/slow.tr").toUtf8() + "\n"));
  // Only the first 2000 bytes are served before the reply stalls, so the download stays open until
  // cancelled.
  server.Serve("/slow.tr", HttpReply::Stalling(TranslationFileBytes(workDir, "Slow").left(2000)));
  Open();
  PressAndWait(window().loadButton());
  const auto before = FolderContent(workDir.filePath("tr"));
  list().selectRow(0);

  window().downloadButton()->click();
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return window().progressBar()->text() == "1.95 KiB / 2.93 KiB (66%)"; }, kWaitMs))
      << window().progressBar()->text().toStdString();
  EXPECT_EQ(window().downloadButton()->text(), "Stahuje se...");
  // While downloading, the address field, load button, list and download button are all disabled
  // and the cancel button is shown.
  for (QWidget* control :
       {static_cast<QWidget*>(window().urlField()), static_cast<QWidget*>(window().loadButton()),
        static_cast<QWidget*>(window().list()), static_cast<QWidget*>(window().downloadButton())}) {
    EXPECT_FALSE(control->isEnabled()) << control->objectName().toStdString();
  }
  EXPECT_TRUE(window().cancelButton()->isVisible());

  PressAndWait(window().cancelButton());

  // Cancelling raises no error and leaves tr exactly as it was before the download.
  EXPECT_TRUE(dialogs.errors.empty());
  EXPECT_FALSE(window().cancelButton()->isVisible());
  EXPECT_TRUE(window().downloadButton()->isEnabled());
  EXPECT_EQ(window().downloadButton()->text(), "Stáhnout označené titulky");
  EXPECT_EQ(FolderContent(workDir.filePath("tr")), before);
}

TEST_F(RepositoryBrowserTest, AWindowClosedDuringATransferOpensAgainReadyForUse) {
  server.Serve("/repo.txt", HttpReply::Stalling("Slow|cs|Ann|slow|"));
  Open();
  window().loadButton()->click();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !server.requests().empty(); }, kWaitMs));
  // Taken before closing, so these pointers can still be watched once the window is gone.
  const auto oldTransfers = Transfers();
  window().close();
  // Closing cancels the transfer, whose end is reported only after the window is gone.
  ASSERT_TRUE(WaitForTheirEnd(oldTransfers)) << "the given-up transfer did not end";

  Open();
  // The reopened window must show nothing left disabled by the abandoned transfer.
  list().selectRow(RowNamed("game", true));
  EXPECT_FALSE(window().cancelButton()->isVisible());
  for (QWidget* control :
       {static_cast<QWidget*>(window().urlField()), static_cast<QWidget*>(window().loadButton()),
        static_cast<QWidget*>(window().list()), static_cast<QWidget*>(window().selectButton())}) {
    EXPECT_TRUE(control->isEnabled()) << control->objectName().toStdString();
  }
}

TEST_F(RepositoryBrowserTest, ClosingStoresTheTypedAddressAndUnlocksTheControlWindow) {
  Open();
  window().resetUrlButton()->click();
  EXPECT_EQ(window().urlField()->text(), kDefaultRepoUrl);
  // Resetting puts kDefaultRepoUrl into the field and the settings at once.
  EXPECT_EQ(settings.repoUrl, kDefaultRepoUrl);
  window().urlField()->setText("https://example.org/other/repo.txt");

  window().close();

  EXPECT_EQ(browser.window(), nullptr);
  // One lock on opening, one unlock on closing; saved once, never restarted.
  EXPECT_EQ(locks, (std::vector<bool>{true, false}));
  EXPECT_EQ(settings.repoUrl, "https://example.org/other/repo.txt");
  EXPECT_EQ(saves, 1);
  EXPECT_EQ(restarts, 0);
}

// The transfer given up by closing ends while the next window works: it must neither block that
// window's own transfers nor end them.
TEST_F(RepositoryBrowserTest, AWindowReopenedAtOnceIsNeverTouchedByTheTransferOfTheOldOne) {
  server.Serve("/repo.txt", HttpReply::Stalling("Slow|cs|Ann|slow|"));
  server.Serve("/second.txt", HttpReply::Stalling("Second|cs|Ann|second|"));
  Open();
  window().loadButton()->click();
  ASSERT_TRUE(QTest::qWaitFor([&] { return server.requests().size() == 1; }, kWaitMs));
  const auto oldTransfers = Transfers();
  window().close();

  Open();
  window().urlField()->setText(server.Url("/second.txt"));
  window().loadButton()->click();
  // Two requests: the stalled /repo.txt of the old window and /second.txt of the new one.
  ASSERT_TRUE(QTest::qWaitFor([&] { return server.requests().size() == 2; }, kWaitMs));
  ASSERT_TRUE(WaitForTheirEnd(oldTransfers)) << "the given-up transfer did not end";
  // The old transfer has ended, yet the new one still holds the load button disabled, the cancel
  // button shown and no error raised.
  EXPECT_FALSE(window().loadButton()->isEnabled());
  EXPECT_TRUE(window().cancelButton()->isVisible());
  EXPECT_EQ(window().loadButton()->text(), "Stahuje se...");
  EXPECT_TRUE(dialogs.errors.empty());

  // A plain reply for the next fetch; cancelling the stalled fetch and loading again must then
  // list second.
  server.Serve("/second.txt", HttpReply::Body("Second|cs|Ann|second|"));
  PressAndWait(window().cancelButton());
  PressAndWait(window().loadButton());
  EXPECT_GE(RowNamed("second", false), 0);
  EXPECT_TRUE(dialogs.errors.empty());
}

TEST_F(RepositoryBrowserTest, ARestartThatFailsOnCloseStillClosesTheWindowAndUnlocks) {
  restartSucceeds = false;
  DownloadTheCurrentFile(TranslationFileBytes(workDir, "Game 2"));
  ASSERT_TRUE(browser.restartOnClose());

  window().close();

  // Even with the restart failing, closing runs the hook once, drops the window and unlocks the
  // control window.
  EXPECT_EQ(restarts, 1);
  EXPECT_EQ(browser.window(), nullptr);
  EXPECT_EQ(locks, (std::vector<bool>{true, false}));
}

}  // namespace
