/*
 * Checks InsertScannedLines, which appends a batch of scanned entries to the end of a category as
 * one all-or-nothing write, and the helpers that make a repeated text unique. Each parameterised
 * case stores its existing lines first, then inserts its entries with a counting number callback
 * so the suffixes are predictable, and compares only rows newer than the last existing rowid.
 * SetUp also puts "Yes" into a second category, so the OneSuffixPerEqualLine case shows that a
 * text in another category adds no suffix.
 */
#include "editor/scan_insertion.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include "support/new_translation_file.h"
#include "support/qt_printers.h"
#include "support/temp_work_dir.h"

namespace {

struct StoredRow {
  QString source;
  int ending = 0;
  int position = 0;
  int mark = 0;
  friend bool operator==(const StoredRow&, const StoredRow&) = default;
  friend void PrintTo(const StoredRow& row, std::ostream* out) {
    *out << "{" << row.source.toStdString() << ", e" << row.ending << ", p" << row.position << ", v"
         << row.mark << "}";
  }
};

struct InsertionCase {
  const char* name;
  std::vector<QString> existing;  // lines already in the category, positions 1, 2, ...
  bool positionsNeverSaved;       // the existing lines' positions are NULL
  std::vector<ScanEntry> entries;
  std::vector<StoredRow> added;  // the new rows in position order
  friend void PrintTo(const InsertionCase& test, std::ostream* out) { *out << test.name; }
};

class ScanInsertionTest : public ::testing::TestWithParam<InsertionCase> {
 protected:
  void SetUp() override {
    file = NewTranslationFile("tr/scan.tr");
    ASSERT_TRUE(file);
    category = file->InsertCategory("scene", 1);
    other = file->InsertCategory("elsewhere", 1);
    file->InsertLine("Yes", "Ano", 1, other, 0);
  }

  // Reads the category's rows inserted after the given rowid, in position order, with the four
  // fields a case compares.
  std::vector<StoredRow> RowsAfter(int rowid) {
    std::vector<StoredRow> rows;
    Statement statement =
        file->database().Prepare("SELECT so,e,p,v FROM t WHERE c=? AND rowid>? ORDER BY p");
    statement.Bind(1, category).Bind(2, rowid);
    while (statement.Next()) {
      rows.push_back({statement.Text(0), statement.Int(1), statement.Int(2), statement.Int(3)});
    }
    return rows;
  }

  TempWorkDir workDir;
  std::unique_ptr<TranslationFile> file;
  qint64 category = 0;
  qint64 other = 0;
};

TEST_P(ScanInsertionTest, InsertsTheEntriesAtTheEndOfTheCategory) {
  const InsertionCase& test = GetParam();
  qint64 lastRowid = 0;
  int position = 0;
  for (const QString& line : test.existing) {
    lastRowid = file->InsertLine(line, "", ++position, category, 0);
  }
  if (test.positionsNeverSaved) {
    // Clears p on every row in the file, so the category has no saved position to continue from.
    ASSERT_TRUE(file->database().Exec("UPDATE t SET p=NULL"));
  }
  // The number callback returns 7, 8, 9 in turn, so the expected suffixes are fixed.
  int nextRandom = 7;

  const std::optional<int> inserted =
      InsertScannedLines(*file, category, test.entries, [&] { return nextRandom++; });

  // The result is the count of entries stored; the file's last error is printed when it is empty.
  EXPECT_EQ(inserted, static_cast<int>(test.entries.size())) << file->lastError().toStdString();
  EXPECT_EQ(RowsAfter(static_cast<int>(lastRowid)), test.added);
}

// After positions 1 and 2 the entries get 3 and 4; with no saved position they start at 1;
// "Wait..." is stored as "Wait" with ending 2; "Go" meets two stored "Go" lines and gets one
// suffix for each, 8 then 9; a repeat within the batch is compared with entries already inserted,
// so the third "Run!" gets one suffix.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScanInsertionTest,
    ::testing::Values(
        InsertionCase{"AfterTheLargestPosition",
                      {"Old one", "Old two"},
                      false,
                      {{"Come here", 0}, {"Look", 1}},
                      {{"Come here", 0, 3, 0}, {"Look", 0, 4, 1}}},
        InsertionCase{"FromOneWhenNoPositionWasSaved",
                      {"Old one", "Old two"},
                      true,
                      {{"Come here", 0}},
                      {{"Come here", 0, 1, 0}}},
        InsertionCase{"EndingsStoredApart",
                      {},
                      false,
                      {{"Wait...", 0}, {"Really?", 1}},
                      {{"Wait", 2, 1, 0}, {"Really", 6, 2, 1}}},
        InsertionCase{"OneSuffixPerEqualLine",
                      {"Yes", "Go", "Go"},
                      false,
                      {{"Yes.", 0}, {"Go", 0}},
                      {{"Yes (rnd: 7)", 1, 4, 0}, {"Go (rnd: 8) (rnd: 9)", 0, 5, 0}}},
        InsertionCase{"ARepeatWithinTheBatch",
                      {},
                      false,
                      {{"Run!", 0}, {"Run!", 1}, {"Run!", 0}},
                      {{"Run", 7, 1, 0}, {"Run (rnd: 7)", 7, 2, 1}, {"Run (rnd: 8)", 7, 3, 0}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DuplicateSuffixTest, NamesTheNumberAndStaysInRange) {
  EXPECT_EQ(DuplicateSuffix(42), " (rnd: 42)");
  for (int i = 0; i < 200; ++i) {
    // Any number from 0 to 10000 inclusive is allowed; 200 draws check the bounds.
    const int number = RandomSuffixNumber();
    ASSERT_GE(number, 0);
    ASSERT_LE(number, 10000);
  }
}

TEST_F(ScanInsertionTest, OneRefusedEntryStoresNoneAndLeavesNoTransactionOpen) {
  // A trigger makes the file refuse exactly one of the sentences, after another was inserted.
  ASSERT_TRUE(
      file->database().Exec("CREATE TRIGGER refuse BEFORE INSERT ON t WHEN NEW.so='Bad' BEGIN "
                            "SELECT RAISE(ABORT, 'refused'); END"));
  // The trigger aborts the insert of "Bad" after "Good" went in, so the check is that the earlier
  // insert is undone too.
  const std::optional<int> inserted =
      InsertScannedLines(*file, category, {{"Good", 0}, {"Bad", 0}, {"Fine", 0}}, [] { return 1; });
  EXPECT_FALSE(inserted);
  EXPECT_TRUE(file->lastError().contains("refused")) << file->lastError().toStdString();
  EXPECT_TRUE(RowsAfter(0).empty());
  EXPECT_FALSE(file->database().inTransaction());

  // The same entries without the refusal are stored from the first position.
  ASSERT_TRUE(file->database().Exec("DROP TRIGGER refuse"));
  // Positions start at 1 again, so the refused attempt left no row or position behind.
  EXPECT_EQ(InsertScannedLines(*file, category, {{"Good", 0}, {"Fine", 0}}, [] { return 1; }), 2);
  EXPECT_EQ(RowsAfter(0), (std::vector<StoredRow>{{"Good", 0, 1, 0}, {"Fine", 0, 2, 0}}));
}

}  // namespace
