/*
 * Drives TranslationDownload against a LocalHttpServer, and once against an openssl s_server, to
 * check that a download replaces tr/game.tr only when it is a complete, usable translation file.
 * SetUp writes an Old translation file there and builds a New one to serve. Download starts a
 * transfer and waits for finished. It returns the signal's first argument as the Outcome and keeps
 * the second as lastError. Failure cases also check that the folder is unchanged byte for byte.
 */
#include "online/translation_download.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include "settings/language_table.h"
#include "support/local_http_server.h"
#include "support/translation_bytes.h"

namespace {

// Upper bound for every signal and process wait, so a hung transfer fails the test instead of
// blocking it.
constexpr int kWaitMs = 30000;

class TranslationDownloadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    oldFile = TranslationFileBytes(workDir, "Old");
    newFile = TranslationFileBytes(workDir, "New");
    workDir.WriteFile("tr/game.tr", oldFile);
  }

  TranslationDownload::Outcome Download(const QString& url) {
    QSignalSpy finished(&download, &TranslationDownload::finished);
    QString error;
    // Start must accept the request, and the result, even a failure, arrives only through
    // finished.
    EXPECT_TRUE(download.Start("game", url, workDir.filePath("tr"), &error)) << error.toStdString();
    EXPECT_TRUE(finished.wait(kWaitMs));
    lastError = finished.value(0).value(1).toString();
    return finished.value(0).value(0).value<TranslationDownload::Outcome>();
  }

  // The bytes of a translation file made from the schema, changed by `change`.
  QByteArray ChangedFile(const QString& change) {
    const QString path = workDir.filePath("changed.sqlite");
    // Removing the previous copy makes every call start from the bare schema, so earlier changes
    // do not pile up.
    QFile::remove(path);
    {
      auto file = NewTranslationFile(path);
      EXPECT_TRUE(file && file->database().Exec(change)) << change.toStdString();
    }
    // The file object went out of scope above, which closes the database before its bytes are
    // read.
    return workDir.ReadFile("changed.sqlite");
  }

  TempWorkDir workDir;
  LocalHttpServer server;
  LanguageTable texts;
  TranslationDownload download{texts};
  QByteArray oldFile, newFile;
  QString lastError;
};

TEST_F(TranslationDownloadTest, ACompleteTranslationFileReplacesTheOldOne) {
  server.Serve("/game.tr", HttpReply::Body(newFile));
  EXPECT_EQ(Download(server.Url("/game.tr")), TranslationDownload::Outcome::kReplaced);
  EXPECT_EQ(FolderContent(workDir.filePath("tr")),
            (std::map<QString, QByteArray>{{"game.tr", newFile}}));
}

TEST_F(TranslationDownloadTest, AnythingButAUsableTranslationFileLeavesTheFolderAsItWasAndSaysWhy) {
  workDir.WriteFile("secret.tr", newFile);
  server.Serve("/missing", HttpReply::Body(newFile, 404));
  server.Serve("/page.html", HttpReply::Body("<html><body>Moved to our new site</body></html>"));
  server.Serve("/truncated", HttpReply::Truncated(newFile.left(newFile.size() / 2)));
  server.Serve("/to-file",
               HttpReply::RedirectTo("file://" + workDir.filePath("secret.tr").toUtf8()));
  server.Serve("/empty", HttpReply::Body({}));
  server.Serve("/half-file", HttpReply::Body(newFile.left(newFile.size() / 2)));
  // Each ChangedFile case is a real translation file broken in one way: a renamed column, a
  // deleted info record, or an icon or font blob one byte over kMaxInfoBlobBytes.
  server.Serve("/wrong-column",
               HttpReply::Body(ChangedFile("ALTER TABLE t RENAME COLUMN ta TO tx")));
  server.Serve("/no-record", HttpReply::Body(ChangedFile("DELETE FROM i")));
  server.Serve("/large-icon",
               HttpReply::Body(ChangedFile(
                   QStringLiteral("UPDATE i SET ic=zeroblob(%1)").arg(kMaxInfoBlobBytes + 1))));
  server.Serve("/large-font",
               HttpReply::Body(ChangedFile(
                   QStringLiteral("UPDATE i SET f=zeroblob(%1)").arg(kMaxInfoBlobBytes + 1))));
  // Formatting with an empty argument leaves only the message's fixed text, which is compared as a
  // prefix, with the detail appended where one is expected.
  const QString notATranslation = texts.uiText(UiText::kNotATranslationFile).arg(QString());
  const struct {
    QByteArray path;
    QString reason;  // the whole reason, or how it starts
  } cases[] = {
      {"/missing", "Server odpověděl stavem 404."},
      {"/nowhere", "Server odpověděl stavem 404."},
      {"/page.html", notATranslation},
      {"/empty", notATranslation},
      {"/half-file", notATranslation},
      {"/wrong-column", notATranslation + "Soubor překladu nemá sloupec t.ta."},
      {"/no-record", notATranslation + "Soubor nemá informační záznam."},
      {"/large-icon", "Ikonka v souboru překladu je větší než 64 MB."},
      {"/large-font", "Font v souboru překladu je větší než 64 MB."},
      {"/truncated", "Server ukončil přenos předčasně."},
      {"/to-file", texts.uiText(UiText::kConnectionFailed).arg(QString())},
  };
  const auto before = FolderContent(workDir.filePath("tr"));
  // All cases share one TranslationDownload, so each one also shows that a failed transfer leaves
  // it ready for the next Start.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path.constData());
    EXPECT_EQ(Download(server.Url(c.path)), TranslationDownload::Outcome::kFailed);
    EXPECT_TRUE(lastError.startsWith(c.reason)) << lastError.toStdString();
    EXPECT_EQ(FolderContent(workDir.filePath("tr")), before);
  }
  // An empty URL must still be accepted by Start and then be reported through finished.
  EXPECT_EQ(Download(QString()), TranslationDownload::Outcome::kFailed);
  EXPECT_EQ(FolderContent(workDir.filePath("tr")), before);
}

// A file the server's tool left in write-ahead-log mode works as well, and leaves nothing beside
// it.
TEST_F(TranslationDownloadTest, AWriteAheadLogFileIsTakenInWithoutSideFiles) {
  const QByteArray walFile = ChangedFile("PRAGMA journal_mode=WAL");
  // Byte 18 of an SQLite header is the write version: 2 for write-ahead log, and 1, checked at the
  // end, for the rollback journal.
  ASSERT_EQ(walFile.at(18), 2);  // the header's write-ahead-log mark
  server.Serve("/wal.tr", HttpReply::Body(walFile));
  EXPECT_EQ(Download(server.Url("/wal.tr")), TranslationDownload::Outcome::kReplaced)
      << lastError.toStdString();
  const auto content = FolderContent(workDir.filePath("tr"));
  // One entry means no -wal or -shm file was left beside game.tr. On failure, the last name in
  // sorted order is printed.
  ASSERT_EQ(content.size(), 1u) << content.rbegin()->first.toStdString();
  EXPECT_EQ(content.begin()->first, "game.tr");
  EXPECT_EQ(content.begin()->second.at(18), 1);
}

TEST_F(TranslationDownloadTest, ATransferBelowTheLowSpeedLimitIsGivenUpAndSaysSo) {
  // The second and third values reappear in the expected message as the byte rate and the number
  // of seconds.
  TranslationDownload patient(texts, {qint64(1) << 30, 1000, 1});
  server.Serve("/slow.tr", HttpReply::Trickling(newFile.left(50), 100));
  QSignalSpy finished(&patient, &TranslationDownload::finished);
  QString error;
  ASSERT_TRUE(patient.Start("game", server.Url("/slow.tr"), workDir.filePath("tr"), &error));
  ASSERT_TRUE(finished.wait(kWaitMs));
  EXPECT_EQ(finished.value(0).value(0).value<TranslationDownload::Outcome>(),
            TranslationDownload::Outcome::kFailed);
  EXPECT_EQ(finished.value(0).value(1).toString(),
            "Přenos byl příliš pomalý (méně než 1000 bytes za sekundu po dobu 1 s), proto byl "
            "ukončen.");
  EXPECT_EQ(workDir.ReadFile("tr/game.tr"), oldFile);
}

// A real TLS server with a certificate nobody vouches for.
TEST_F(TranslationDownloadTest, AnUnverifiableCertificateIsNamedAsTheReason) {
  QProcess openssl;
  openssl.setWorkingDirectory(workDir.filePath("."));
  openssl.start("openssl", {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", "key.pem",
                            "-out", "cert.pem", "-subj", "/CN=127.0.0.1", "-days", "1"});
  ASSERT_TRUE(openssl.waitForFinished(kWaitMs));
  ASSERT_EQ(openssl.exitCode(), 0);
  QTcpServer probe;
  // Listening without a port lets the system pick a free one. Its number is read and the probe is
  // closed, so s_server can bind that port.
  ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
  const quint16 port = probe.serverPort();
  probe.close();
  QProcess tls;
  tls.setWorkingDirectory(workDir.filePath("."));
  tls.start("openssl", {"s_server", "-accept", QStringLiteral("127.0.0.1:%1").arg(port), "-cert",
                        "cert.pem", "-key", "key.pem", "-www", "-quiet"});
  // Start returns before s_server listens, so the test polls with 200 ms connection attempts until
  // the port answers.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, port);
        return socket.waitForConnected(200);
      },
      kWaitMs));
  EXPECT_EQ(Download(QStringLiteral("https://127.0.0.1:%1/game.tr").arg(port)),
            TranslationDownload::Outcome::kFailed);
  EXPECT_EQ(lastError, "Certifikát serveru nelze ověřit.");
  EXPECT_EQ(workDir.ReadFile("tr/game.tr"), oldFile);
  // s_server keeps running after the request, so it is killed and waited for before its QProcess
  // is destroyed.
  tls.kill();
  tls.waitForFinished();
}

TEST_F(TranslationDownloadTest, LeftoversOfAnEarlierRunAreRemoved) {
  // RemoveStaleDownloads must remove the .download file and its -wal, -shm and -journal side
  // files, while notes.txt and game.tr stay.
  for (const char* name : {"tr/Ab12Cd.download", "tr/Ab12Cd.download-wal", "tr/Ab12Cd.download-shm",
                           "tr/Ab12Cd.download-journal"}) {
    workDir.WriteFile(name, "partial");
  }
  workDir.WriteFile("tr/notes.txt", "kept");
  RemoveStaleDownloads(workDir.filePath("tr"));
  const auto content = FolderContent(workDir.filePath("tr"));
  EXPECT_EQ(content, (std::map<QString, QByteArray>{{"game.tr", oldFile}, {"notes.txt", "kept"}}));
}

TEST_F(TranslationDownloadTest, ADatabaseWithoutTheTranslationTablesIsRefused) {
  // A valid SQLite file with a table named i holding one row, but without the rest of the
  // translation schema.
  const QString path = workDir.filePath("other.sqlite");
  {
    QString error;
    auto database = Database::Create(path, &error);
    ASSERT_TRUE(database);
    ASSERT_TRUE(database->Exec("CREATE TABLE i (t TEXT)"));
    ASSERT_TRUE(database->Exec("INSERT INTO i VALUES ('looks like one')"));
  }
  server.Serve("/other", HttpReply::Body(workDir.ReadFile("other.sqlite")));
  EXPECT_EQ(Download(server.Url("/other")), TranslationDownload::Outcome::kFailed);
  EXPECT_EQ(workDir.ReadFile("tr/game.tr"), oldFile);
}

TEST_F(TranslationDownloadTest, ACancelledTransferLeavesTheFolderAsItWas) {
  server.Serve("/stall", HttpReply::Stalling(newFile.left(1000)));
  const auto before = FolderContent(workDir.filePath("tr"));
  QSignalSpy progress(&download, &TranslationDownload::progress);
  QSignalSpy finished(&download, &TranslationDownload::finished);
  QString error;
  ASSERT_TRUE(download.Start("game", server.Url("/stall"), workDir.filePath("tr"), &error));
  // The first progress signal shows the transfer is under way, so Cancel arrives mid-transfer
  // while busy() is true.
  ASSERT_TRUE(progress.wait(kWaitMs));
  EXPECT_TRUE(download.busy());
  download.Cancel();
  ASSERT_TRUE(finished.wait(kWaitMs));
  // A cancelled transfer reports kCancelled rather than kFailed, and it still leaves no partial
  // file behind.
  EXPECT_EQ(finished.value(0).value(0).value<TranslationDownload::Outcome>(),
            TranslationDownload::Outcome::kCancelled);
  EXPECT_EQ(FolderContent(workDir.filePath("tr")), before);
}

}  // namespace
