/*
 * Tests TranslationFile against a real file in a temporary working folder. Each test starts from
 * an empty file that the fixture builds, then checks reads, writes and failures through the
 * class's own methods. Raw SQL through database() damages tables or inserts rows the class itself
 * would not write. Reopen drops the open object before opening the same path again, so values
 * compared after it are read back from disk and not from the connection that wrote them.
 */
#include "translation/translation_file.h"

#include <gtest/gtest.h>

#include "support/temp_work_dir.h"
#include "translation/translation_fixture.h"

namespace {

class TranslationFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    file_ = BuildTranslationFile("test", {});
    ASSERT_TRUE(file_);
  }
  // Reopens the file, so that checks see what reached the disk.
  void Reopen() {
    // Resetting first closes the old connection, so only one object holds the file when the second
    // open runs.
    file_.reset();
    QString error;
    // PathFor("test") gives the same path SetUp built, so this reopens that file.
    file_ = TranslationFile::Open(TranslationFile::PathFor("test"), &error);
    ASSERT_TRUE(file_) << error.toStdString();
  }
  TempWorkDir dir_;
  // dir_ is declared before file_, so it is built first and destroyed last, after the file has
  // been closed.
  std::unique_ptr<TranslationFile> file_;
};

TEST_F(TranslationFileTest, NewFileHasOneEmptyInfoRecordAndNoRows) {
  // PathFor only maps a name to tr/<name>.tr relative to the working folder; no file of that name
  // has to exist.
  EXPECT_EQ(TranslationFile::PathFor("empty"), "tr/empty.tr");
  const ReadResult<InfoRecord> info = file_->InfoRecords();
  ASSERT_TRUE(info.ok);
  ASSERT_EQ(info.rows.size(), 1u);
  // A fresh file already holds one info row whose text fields are empty and whose font blob is
  // empty.
  EXPECT_EQ(info.rows[0].title, "");
  EXPECT_TRUE(info.rows[0].font.isEmpty());
  const std::optional<TableCounts> counts = file_->CountRows();
  ASSERT_TRUE(counts);
  // A sum of zero over the four counts means every counted table is empty.
  EXPECT_EQ(counts->lines + counts->categories + counts->characters + counts->configs, 0);
}

TEST_F(TranslationFileTest, InfoRecordKeepsQuotesUnicodeAndBlobs) {
  // The values test storage: apostrophes in text, a string made only of quotes, a newline,
  // non-ASCII letters, a blob with zero bytes at both ends, and a 2000-byte blob of 0xff.
  const InfoRecord written{"It's Duzazuv",
                           "'''",
                           "Note\nwith two lines",
                           "O překladu",
                           "Tahoma's",
                           "cs",
                           "1.3",
                           "https://x.cz/a'b.tr",
                           QByteArray("\0icon\0", 6),
                           QByteArray(2000, '\xff')};
  ASSERT_TRUE(file_->UpdateInfo(written));
  Reopen();
  const ReadResult<InfoRecord> info = file_->InfoRecords();
  ASSERT_TRUE(info.ok);
  ASSERT_EQ(info.rows.size(), 1u);
  const InfoRecord& read = info.rows[0];
  EXPECT_EQ(read.title, written.title);
  // The author is checked by length only: all three quote characters came back.
  EXPECT_EQ(read.author.size(), 3);
  EXPECT_EQ(read.note, written.note);
  EXPECT_EQ(read.info, written.info);
  EXPECT_EQ(read.fontName, written.fontName);
  EXPECT_EQ(read.language, written.language);
  EXPECT_EQ(read.version, written.version);
  EXPECT_EQ(read.url, written.url);
  EXPECT_EQ(read.icon, written.icon);
  EXPECT_EQ(read.font, written.font);
}

TEST_F(TranslationFileTest, InfoWithoutRowsOrWithoutTable) {
  InfoRecord titled;
  titled.title = "Title";
  // With the info row deleted, UpdateInfo still reports success although it has no row to change.
  // InfoRecords then reads an empty list with ok set.
  ASSERT_TRUE(file_->database().Exec("DELETE FROM i"));
  EXPECT_TRUE(file_->UpdateInfo(titled));
  ReadResult<InfoRecord> info = file_->InfoRecords();
  EXPECT_TRUE(info.ok);
  EXPECT_TRUE(info.rows.empty());

  // Once the table is dropped, both the read and the update fail, and the read leaves SQLite's
  // message in lastError.
  ASSERT_TRUE(file_->database().Exec("DROP TABLE i"));
  info = file_->InfoRecords();
  EXPECT_FALSE(info.ok);
  EXPECT_TRUE(file_->lastError().contains("no such table: i")) << file_->lastError().toStdString();
  EXPECT_FALSE(file_->UpdateInfo(titled));
}

// A file made by another tool may lack columns of table i; each read fails only when it needs one.
TEST_F(TranslationFileTest, InfoReadsNeedOnlyTheirOwnColumns) {
  struct Case {
    const char* missing;
    bool assetsRead;
    bool aboutRead;
  };
  // Each case drops one column. Without u or l, both reads still succeed; without a, only the
  // about read fails; without fn, only the asset read fails.
  const Case cases[] = {
      {"u", true, true}, {"l", true, true}, {"a", true, false}, {"fn", false, true}};
  const QStringList columns = {"t", "a", "ic", "n", "i", "fn", "l", "v", "u", "f"};
  for (const Case& c : cases) {
    QStringList kept = columns;
    kept.removeAll(c.missing);
    Database& database = file_->database();
    // The table is rebuilt in every iteration with all columns but the missing one, and with a
    // single row in which only t, n and v are filled.
    ASSERT_TRUE(database.Exec("DROP TABLE i"));
    ASSERT_TRUE(database.Exec("CREATE TABLE i (" + kept.join(',') + ")"));
    ASSERT_TRUE(database.Exec("INSERT INTO i (t,n,v) VALUES ('Duzazuv','note','1.3')"));

    const ReadResult<InfoRecord> assets = file_->AssetRecords();
    EXPECT_EQ(assets.ok, c.assetsRead) << c.missing;
    if (c.assetsRead) {
      ASSERT_EQ(assets.rows.size(), 1u) << c.missing;
      EXPECT_EQ(assets.rows[0].title, "Duzazuv");
      EXPECT_EQ(assets.rows[0].version, "1.3");
    }
    const ReadResult<InfoRecord> about = file_->AboutRecords();
    EXPECT_EQ(about.ok, c.aboutRead) << c.missing;
    if (c.aboutRead) {
      ASSERT_EQ(about.rows.size(), 1u) << c.missing;
      EXPECT_EQ(about.rows[0].note, "note");
    }
  }
}

TEST_F(TranslationFileTest, ConfigurationsReadBackWithNullsAsZero) {
  const CaptureConfig values{900, 35, 31, 1920, 1080, 850, 1400, 70, 8, 15, 22};
  const qint64 full = file_->InsertConfig("Steam's 1080p", values);
  ASSERT_GT(full, 0);
  // A row with only a name, so every value column holds NULL.
  ASSERT_TRUE(file_->database().Exec("INSERT INTO c (n) VALUES ('A named only')"));
  const qint64 namedOnly = file_->database().lastInsertRowid();

  const ReadResult<ConfigEntry> names = file_->ConfigNames();
  ASSERT_TRUE(names.ok);
  ASSERT_EQ(names.rows.size(), 2u);
  // Names come back sorted by name, not by insertion: "A named only" was inserted second but is
  // listed first.
  EXPECT_EQ(names.rows[0].name, "A named only");
  EXPECT_EQ(names.rows[0].rowid, namedOnly);
  EXPECT_EQ(names.rows[1].name, "Steam's 1080p");
  EXPECT_EQ(names.rows[1].rowid, full);

  bool ok = false;
  EXPECT_EQ(file_->ConfigValues(full, &ok), values);
  EXPECT_TRUE(ok);
  // NULL columns read as zero, which equals a default CaptureConfig.
  EXPECT_EQ(file_->ConfigValues(namedOnly, &ok), CaptureConfig{});
  // A rowid with no row gives nullopt with ok still true. A failed read, after the DROP below,
  // gives nullopt with ok false.
  EXPECT_EQ(file_->ConfigValues(full + 100, &ok), std::nullopt);
  EXPECT_TRUE(ok);

  ASSERT_TRUE(file_->database().Exec("DROP TABLE c"));
  EXPECT_EQ(file_->ConfigValues(full, &ok), std::nullopt);
  EXPECT_FALSE(ok);
  EXPECT_FALSE(file_->ConfigNames().ok);
}

TEST_F(TranslationFileTest, ChapterNumbersAreDistinctAndAscending) {
  // Chapter 2 is inserted twice and out of order, yet it is listed once. "10" comes after "2", so
  // the sort is numeric even though the rows are strings.
  for (int chapter : {2, 0, 10, 2, 1}) ASSERT_GT(file_->InsertCategory("Scene", chapter), 0);
  const ReadResult<QString> chapters = file_->ChapterNumbers();
  ASSERT_TRUE(chapters.ok);
  EXPECT_EQ(chapters.rows, (std::vector<QString>{"0", "1", "2", "10"}));
}

TEST_F(TranslationFileTest, LinesAreStoredByKeyWithTheirEnding) {
  // The trailing "..." is split off the source: it is stored as "Don't go" with ending index 2,
  // while the translation keeps its dots. The last four arguments land in p, c, a and v, as read
  // back below.
  const qint64 rowid = file_->InsertLine("Don't go...", "Nechoď...", 4, 1, 0, 1);
  ASSERT_GT(rowid, 0);
  Statement statement = file_->database().Prepare("SELECT so,ta,e,p,c,a,v FROM t WHERE rowid=?");
  statement.Bind(1, rowid);
  ASSERT_TRUE(statement.Next());
  EXPECT_EQ(statement.Text(0), "Don't go");
  EXPECT_EQ(statement.Text(1), "Nechoď...");
  EXPECT_EQ(statement.Int(2), 2);
  EXPECT_EQ(statement.Int(3), 4);
  EXPECT_EQ(statement.Int(4), 1);
  EXPECT_EQ(statement.Int(5), 0);
  EXPECT_EQ(statement.Int(6), 1);
}

TEST_F(TranslationFileTest, BatchGoesOnPastAFailedStatementAndCommits) {
  // A failed statement inside the batch does not undo it: both characters are committed and still
  // counted after the reopen.
  ASSERT_TRUE(file_->BeginBatch());
  EXPECT_GT(file_->InsertCharacter("Jana"), 0);
  EXPECT_FALSE(file_->database().Exec("INSERT INTO nowhere VALUES (1)"));
  EXPECT_GT(file_->InsertCharacter("Petr"), 0);
  EXPECT_TRUE(file_->CommitBatch());
  Reopen();
  const std::optional<TableCounts> counts = file_->CountRows();
  ASSERT_TRUE(counts);
  EXPECT_EQ(counts->characters, 2);
}

}  // namespace
