// The indexes opening a translation file adds when they are missing: the lookup's on t(so, c, p)
// and the category listing's on t(c, p).

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include "support/file_trouble.h"
#include "support/temp_work_dir.h"
#include "translation/lookup.h"
#include "translation/translation_file.h"
#include "translation/translation_fixture.h"

namespace {

// Each test's TempWorkDir gives a fresh folder, so this relative path names a new file in every
// test.
const QString kPath = TranslationFile::PathFor("test");

// Names of the indexes on t, with their first column.
std::vector<QString> IndexesOnLines(Database& database) {
  std::vector<QString> names;
  Statement statement = database.Prepare(
      "SELECT l.name || ':' || c.name FROM pragma_index_list('t') AS l, "
      "pragma_index_info(l.name) AS c WHERE c.seqno=0 ORDER BY l.name");
  while (statement.Next()) names.push_back(statement.Text(0));
  // failed() tells a step error apart from the plain end of rows, which would otherwise both end
  // the loop.
  EXPECT_FALSE(statement.failed()) << database.lastError().toStdString();
  return names;
}

std::unique_ptr<TranslationFile> OpenTestFile() {
  QString error;
  // EXPECT rather than ASSERT, since the helper returns a value; callers check for null
  // themselves.
  std::unique_ptr<TranslationFile> file = TranslationFile::Open(kPath, &error);
  EXPECT_TRUE(file) << error.toStdString();
  return file;
}

// The two indexes an open adds to a file that has neither, written as name and first column.
const std::vector<QString> kAddedIndexes = {"t_c_p:c", "t_so_c_p:so"};

// Builds the story file and takes its indexes away again, as an older file comes.
void BuildUnindexedStoryFile() {
  std::unique_ptr<TranslationFile> file = BuildTranslationFile("test", StoryFile());
  ASSERT_TRUE(file);
  // The built file carries both indexes after its open, so dropping them leaves a file for which
  // the next open has to decide again.
  ASSERT_TRUE(file->database().Exec("DROP INDEX t_so_c_p"));
  ASSERT_TRUE(file->database().Exec("DROP INDEX t_c_p"));
}

// A playthrough over both chapters: repeats, endings, lines of chapter 0, unknown lines.
std::vector<QString> ShownTexts(TranslationFile& file) {
  // Among the texts, "Yes..." carries an ending, "Nowhere" and "" match nothing, and "Lost line"
  // sits in category 99, which has no row.
  const QString kRecognised[] = {"Yes.",  "Where is it?", "Yes...",    "Yes.",      "Blank",
                                 "Stop!", "Come here.",   "Stop!",     "Right.",    "Right.",
                                 "Hello", "Bye",          "Lost line", "Don't go.", "Right.",
                                 "Yes.",  "Silent",       "The end.",  "Nowhere",   ""};
  std::vector<QString> shown;
  for (int chapter : {1, 2}) {
    // A new Lookup for each chapter keeps chapter 1's context out of chapter 2.
    Lookup lookup(file);
    lookup.SetSelectedChapter(chapter);
    qint64 matched = -1;
    // matched is reset only per chapter, not per text, so a text with no match repeats the
    // previous rowid, or -1 before the first match.
    QObject::connect(&lookup, &Lookup::matched, [&matched](qint64 rowid) { matched = rowid; });
    for (const QString& text : kRecognised) {
      const QString result = lookup.LookupTranslation(text);
      const LookupContext& c = lookup.context();
      // Each entry records the whole context after the text, not just the translation, so both
      // runs must agree on the category, position, uncertainty and matched rowid.
      shown.push_back(QStringLiteral("%1 -> %2 [%3 %4 %5] #%6")
                          .arg(text, result)
                          .arg(c.currentCategory)
                          .arg(c.lastPosition)
                          .arg(c.uncertainMatch)
                          .arg(matched));
    }
  }
  return shown;
}

class TranslationIndexTest : public ::testing::Test {
 protected:
  TempWorkDir dir_;
};

// The first open adds the indexes; the second finds them and adds nothing. Neither leaves an error
// behind.
TEST_F(TranslationIndexTest, OpeningAddsTheIndexesOnceAndKeepsTheFileUsable) {
  ASSERT_TRUE(TranslationFile::Create(kPath, nullptr));
  for (int open = 0; open < 2; ++open) {
    std::unique_ptr<TranslationFile> file = OpenTestFile();
    ASSERT_TRUE(file);
    EXPECT_EQ(IndexesOnLines(file->database()), kAddedIndexes);
    const std::optional<TableCounts> counts = file->CountRows();
    ASSERT_TRUE(counts);
    EXPECT_EQ(counts->lines, 0);
    EXPECT_EQ(file->lastError(), "");
  }
}

TEST_F(TranslationIndexTest, AnIndexThatServesTheLookupOrTheListingIsRespected) {
  struct Case {
    const char* existing;
    std::vector<QString> after;
  };
  // An index counts when its leading columns are so, c, p for the lookup, or c, p for the listing.
  // Uniqueness, an extra trailing column or upper-case column names do not matter. Then only the
  // other index is added.
  const Case cases[] = {
      {"CREATE UNIQUE INDEX lines_by_source ON t(so, c, p)", {"lines_by_source:so", "t_c_p:c"}},
      {"CREATE INDEX lines_by_source ON t(SO, C, P, v)", {"lines_by_source:so", "t_c_p:c"}},
      {"CREATE INDEX lines_in_order ON t(c, p, so)", {"lines_in_order:c", "t_so_c_p:so"}},
      // These serve neither the lookup's queries in a scene nor the listing by position.
      {"CREATE INDEX lines_by_source ON t(so)", {"lines_by_source:so", "t_c_p:c", "t_so_c_p:so"}},
      {"CREATE INDEX lines_by_source ON t(so, c)",
       {"lines_by_source:so", "t_c_p:c", "t_so_c_p:so"}},
      {"CREATE INDEX lines_by_category ON t(c, so)",
       {"lines_by_category:c", "t_c_p:c", "t_so_c_p:so"}},
      {"CREATE INDEX filled_lines ON t(so, c, p) WHERE so<>''",
       {"filled_lines:so", "t_c_p:c", "t_so_c_p:so"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.existing);
    // Each case starts without the previous case's file and its index.
    QFile::remove(kPath);
    {
      ASSERT_TRUE(TranslationFile::Create(kPath, nullptr));
      // A plain Database connection adds the extra index before TranslationFile gets a chance to
      // add its own. The block closes it before the open under test.
      std::unique_ptr<Database> database = Database::Open(kPath, nullptr);
      ASSERT_TRUE(database);
      ASSERT_TRUE(database->Exec(c.existing)) << database->lastError().toStdString();
    }
    std::unique_ptr<TranslationFile> file = OpenTestFile();
    ASSERT_TRUE(file);
    EXPECT_EQ(IndexesOnLines(file->database()), c.after);
  }
}

TEST_F(TranslationIndexTest, FileWithoutLineTableOpensUnchanged) {
  {
    // Made with Database::Create, so the file has no translation schema, only table ca.
    std::unique_ptr<Database> database = Database::Create(kPath, nullptr);
    ASSERT_TRUE(database);
    ASSERT_TRUE(database->Exec("CREATE TABLE ca (ca TEXT, k INTEGER)"));
  }
  std::unique_ptr<TranslationFile> file = OpenTestFile();
  ASSERT_TRUE(file);
  Statement objects = file->database().Prepare("SELECT group_concat(name) FROM sqlite_master");
  ASSERT_TRUE(objects.Next());
  // sqlite_master still names only ca: the open added no index and no table.
  EXPECT_EQ(objects.Text(0), "ca");
  EXPECT_TRUE(file->ChapterNumbers().ok);
}

// Another program writing the file (an editor in the middle of a batch) must neither stall the
// open for the busy timeout nor make it fail; the index comes with a later open.
TEST_F(TranslationIndexTest, FileLockedByAWriterOpensAtOnceWithoutIndex) {
  BuildUnindexedStoryFile();
  std::unique_ptr<Database> writer = Database::Open(kPath, nullptr);
  ASSERT_TRUE(writer);
  // BEGIN IMMEDIATE holds the write lock while other connections can still read, so the index
  // cannot be created but lookups still work.
  ASSERT_TRUE(writer->Exec("BEGIN IMMEDIATE"));

  QElapsedTimer timer;
  timer.start();
  std::unique_ptr<TranslationFile> file = OpenTestFile();
  ASSERT_TRUE(file);
  // Well under the 20000 ms busy timeout checked below, so the open did not wait out the lock to
  // create the index.
  EXPECT_LT(timer.elapsed(), 2000);
  EXPECT_TRUE(IndexesOnLines(file->database()).empty());
  Lookup lookup(*file);
  lookup.SetSelectedChapter(1);
  EXPECT_EQ(lookup.LookupTranslation("Where is it?"), "Kde to je?");

  // The connection keeps the full busy timeout for its own statements.
  {
    Statement timeout = file->database().Prepare("PRAGMA busy_timeout");
    ASSERT_TRUE(timeout.Next());
    // With no timeout passed, Open sets a busy timeout of 20000 ms.
    EXPECT_EQ(timeout.Int(0), 20000);
  }

  ASSERT_TRUE(writer->Exec("COMMIT"));
  // Once the writer has committed, a new open adds both indexes.
  file = OpenTestFile();
  ASSERT_TRUE(file);
  EXPECT_EQ(IndexesOnLines(file->database()), kAddedIndexes);
}

// The program's windows must not freeze while another program writes the file: their connection
// gives up after a short wait, where the command-line tools wait long.
TEST_F(TranslationIndexTest, AnInteractiveConnectionGivesUpOnALockedFileAtOnce) {
  BuildUnindexedStoryFile();
  std::unique_ptr<TranslationFile> file =
      TranslationFile::Open(kPath, nullptr, TranslationFile::kInteractiveBusyTimeoutMs);
  ASSERT_TRUE(file);
  std::unique_ptr<Database> writer = Database::Open(kPath, nullptr);
  ASSERT_TRUE(writer);
  // Unlike the IMMEDIATE transaction above, this exclusive one keeps the interactive connection
  // from reading as well.
  ASSERT_TRUE(writer->Exec("BEGIN EXCLUSIVE"));

  QElapsedTimer timer;
  timer.start();
  EXPECT_FALSE(file->ChapterNumbers().ok);
  EXPECT_TRUE(file->lastError().contains("locked")) << file->lastError().toStdString();
  QString error;
  EXPECT_FALSE(TranslationFile::Open(kPath, &error, TranslationFile::kInteractiveBusyTimeoutMs));
  EXPECT_TRUE(error.contains("locked")) << error.toStdString();
  // The failed read and the failed open together take less than 5000 ms, far less than the 20000
  // ms default timeout.
  EXPECT_LT(timer.elapsed(), 5000);

  ASSERT_TRUE(writer->Exec("COMMIT"));
  // The same connection reads again after the commit; the locked error did not leave it unusable.
  EXPECT_TRUE(file->ChapterNumbers().ok);
}

TEST_F(TranslationIndexTest, ReadOnlyFileOpensAndLooksUpWithoutIndex) {
  TroubleFolder folder(QFileInfo(kPath).path());
  BuildUnindexedStoryFile();
  // The test fails when neither a read-only mount nor file modes can make the file read-only here.
  ASSERT_TRUE(folder.PrepareBeforeOpen(Trouble::kReadOnly, kPath))
      << "neither a read-only mount nor file modes work here";
  std::unique_ptr<TranslationFile> file = OpenTestFile();
  ASSERT_TRUE(file);
  // No index could be written, yet the open and the lookup below still succeed.
  EXPECT_TRUE(IndexesOnLines(file->database()).empty());
  Lookup lookup(*file);
  lookup.SetSelectedChapter(1);
  EXPECT_EQ(lookup.LookupTranslation("Where is it?"), "Kde to je?");
}

TEST_F(TranslationIndexTest, LookupsGiveTheSameResultsWithAndWithoutIndex) {
  std::unique_ptr<TranslationFile> file = BuildTranslationFile("test", StoryFile());
  ASSERT_TRUE(file);
  // Without indexes in the first run, the comparison would be between two unindexed runs.
  ASSERT_FALSE(IndexesOnLines(file->database()).empty());
  const std::vector<QString> indexed = ShownTexts(*file);

  // Only the lookup's index is dropped; the listing's t_c_p stays.
  ASSERT_TRUE(file->database().Exec("DROP INDEX t_so_c_p"));
  const std::vector<QString> unindexed = ShownTexts(*file);

  EXPECT_EQ(indexed, unindexed);
  // A non-empty first result shows the runs found lines, so the equality is not between two runs
  // that found nothing.
  EXPECT_FALSE(indexed.front().endsWith("-> ")) << "the playthrough should find lines";
}

}  // namespace
