#include "online/translation_download.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include "support/translation_bytes.h"
#include "support/local_http_server.h"

namespace {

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
    EXPECT_TRUE(download.Start("game", url, workDir.filePath("tr"), &error)) << error.toStdString();
    EXPECT_TRUE(finished.wait(kWaitMs));
    lastError = finished.value(0).value(1).toString();
    return finished.value(0).value(0).value<TranslationDownload::Outcome>();
  }

  TempWorkDir workDir;
  LocalHttpServer server;
  TranslationDownload download;
  QByteArray oldFile, newFile;
  QString lastError;
};

TEST_F(TranslationDownloadTest, ACompleteTranslationFileReplacesTheOldOne) {
  server.Serve("/game.tr", HttpReply::Body(newFile));
  EXPECT_EQ(Download(server.Url("/game.tr")), TranslationDownload::Outcome::kReplaced);
  EXPECT_EQ(FolderContent(workDir.filePath("tr")),
            (std::map<QString, QByteArray>{{"game.tr", newFile}}));
}

TEST_F(TranslationDownloadTest, AnythingButAUsableTranslationFileLeavesTheFolderAsItWas) {
  workDir.WriteFile("secret.tr", newFile);
  server.Serve("/missing", HttpReply::Body(newFile, 404));
  server.Serve("/page.html", HttpReply::Body("<html><body>Moved to our new site</body></html>"));
  server.Serve("/truncated", HttpReply::Truncated(newFile.left(newFile.size() / 2)));
  server.Serve("/to-file",
               HttpReply::RedirectTo("file://" + workDir.filePath("secret.tr").toUtf8()));
  server.Serve("/empty", HttpReply::Body({}));
  server.Serve("/half-file", HttpReply::Body(newFile.left(newFile.size() / 2)));
  const auto before = FolderContent(workDir.filePath("tr"));
  for (const QByteArray path :
       {"/missing", "/page.html", "/truncated", "/to-file", "/empty", "/half-file", "/nowhere"}) {
    SCOPED_TRACE(path.constData());
    EXPECT_EQ(Download(server.Url(path)), TranslationDownload::Outcome::kFailed);
    EXPECT_FALSE(lastError.isEmpty());
    EXPECT_EQ(FolderContent(workDir.filePath("tr")), before);
  }
  EXPECT_EQ(Download(QString()), TranslationDownload::Outcome::kFailed);
  EXPECT_EQ(FolderContent(workDir.filePath("tr")), before);
}

TEST_F(TranslationDownloadTest, ADatabaseWithoutTheTranslationTablesIsRefused) {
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
  ASSERT_TRUE(progress.wait(kWaitMs));
  EXPECT_TRUE(download.busy());
  download.Cancel();
  ASSERT_TRUE(finished.wait(kWaitMs));
  EXPECT_EQ(finished.value(0).value(0).value<TranslationDownload::Outcome>(),
            TranslationDownload::Outcome::kCancelled);
  EXPECT_EQ(FolderContent(workDir.filePath("tr")), before);
}

}  // namespace
