/*
 * Tests that a configuration's text style is stored in the file and read back. Each test starts
 * from a file named "test" holding one configuration, made in SetUp. It writes styles with
 * SetConfigStyle and reads them with ConfigStyle, sometimes after reopening the file and sometimes
 * after writing rows into the cs table with plain SQL. The cases cover the default style leaving
 * no row, stored values outside their range, copies and deletions, a reused rowid, and a failed
 * style step leaving its configuration unchanged.
 */
#include <gtest/gtest.h>

#include "support/temp_work_dir.h"
#include "support/text_style_printer.h"
#include "translation/translation_file.h"
#include "translation/translation_fixture.h"

namespace {

using Alignment = TextStyle::Alignment;
using Ink = TextStyle::Ink;
// Opaque white in the 0xAARRGGBB layout of QRgb, used as the colour of most styles below.
constexpr QRgb kWhite = 0xffffffff;

class ConfigStyleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // An empty file with no lines, so the configuration inserted next is the only row of its
    // table.
    file_ = BuildTranslationFile("test", {});
    ASSERT_TRUE(file_);
    // InsertConfig returns the new row's rowid; a value above zero is the success check, and every
    // test keys its styles by this rowid.
    rowid_ = file_->InsertConfig("1080p", {});
    ASSERT_GT(rowid_, 0);
  }
  // Destroys the current object before opening again, so only one connection to the file exists at
  // a time and reads go through a fresh one.
  void Reopen() {
    file_.reset();
    QString error;
    file_ = TranslationFile::Open(TranslationFile::PathFor("test"), &error);
    ASSERT_TRUE(file_) << error.toStdString();
  }
  // Looks up the schema table for an object named cs; Next() is true only when such a row exists.
  bool HasStyleTable() {
    return file_->database().Prepare("SELECT 1 FROM sqlite_master WHERE name='cs'").Next();
  }
  // Gives -1 when the count yields no row, as when the cs table is absent and the prepare fails.
  int StyleRows() {
    Statement count = file_->database().Prepare("SELECT COUNT(*) FROM cs");
    return count.Next() ? count.Int(0) : -1;
  }

  // Declared before file_, so file_ is destroyed first when the fixture ends.
  TempWorkDir dir_;
  std::unique_ptr<TranslationFile> file_;
  qint64 rowid_ = 0;
};

// Each style is written, the file reopened and the style read, so the values must survive the file
// itself, not only the open object.
TEST_F(ConfigStyleTest, StylesReadBackAsWritten) {
  const TextStyle cases[] = {
      TextStyle{Alignment::kLeft, 3, 52, Ink::kAnyLight, kWhite, 60, 120},
      TextStyle{Alignment::kRight, 1, 0, Ink::kChosen, 0xffffd600, 0, 30},
      TextStyle{Alignment::kCentre, 4, 0, Ink::kDarkOnLight, kWhite, 0, 0},
      TextStyle{Alignment::kCentre, 1, 0, Ink::kChosen, 0xff000000, 0, 30},
  };
  for (const TextStyle& style : cases) {
    // Names the failing style in any assertion message from this iteration.
    SCOPED_TRACE(::testing::PrintToString(style));
    ASSERT_TRUE(file_->SetConfigStyle(rowid_, style)) << file_->lastError().toStdString();
    Reopen();
    EXPECT_EQ(file_->ConfigStyle(rowid_), style);
  }
  // Back to the default: its row goes.
  ASSERT_TRUE(file_->SetConfigStyle(rowid_, TextStyle{}));
  // Writing the default style reads back as the default and leaves the cs table empty: a count of
  // 0, not -1.
  EXPECT_EQ(file_->ConfigStyle(rowid_), TextStyle{});
  EXPECT_EQ(StyleRows(), 0);
}

// Older readers know only the five tables: a file that never has another style keeps exactly
// those, and its bytes.
TEST_F(ConfigStyleTest, AFileWithoutStylesReadsDefaultsAndStaysAsItWas) {
  // The file is closed first so the bytes read are those on disk.
  file_.reset();
  const QByteArray before = dir_.ReadFile(TranslationFile::PathFor("test"));
  Reopen();
  EXPECT_EQ(file_->ConfigStyle(rowid_), TextStyle{});
  // A rowid with no configuration also reads as the default.
  EXPECT_EQ(file_->ConfigStyle(rowid_ + 1), TextStyle{});
  // Writing the default into a file without styles succeeds yet creates no table, and the closed
  // file must match the earlier bytes exactly.
  EXPECT_TRUE(file_->SetConfigStyle(rowid_, TextStyle{}));
  EXPECT_FALSE(HasStyleTable());
  file_.reset();
  EXPECT_EQ(dir_.ReadFile(TranslationFile::PathFor("test")), before);

  QString error;
  // A read-only open of the same file also reads the default.
  file_ = TranslationFile::OpenReadOnly(TranslationFile::PathFor("test"), &error);
  ASSERT_TRUE(file_) << error.toStdString();
  EXPECT_EQ(file_->ConfigStyle(rowid_), TextStyle{});
}

// A row written by hand or by another program never gives a style the capture cannot use.
TEST_F(ConfigStyleTest, StoredValuesOutOfRangeReadAsTheNearestValidOnes) {
  // Each values string is pasted into the SQL below as the value list after the rowid. For example
  // "7,9,40,-1,255,8,99999999999" reads as kCentre, 4, 40, kSubtitle, white, 8 and 2147483647, the
  // last being the 32-bit limit Statement::Int clamps to.
  const struct {
    const char* values;  // al,ro,rs,ik,co,nb,se
    TextStyle read;
  } cases[] = {
      {"NULL,NULL,NULL,NULL,NULL,NULL,NULL", TextStyle{}},
      {"1,0,-5,2,0,-1,-30", TextStyle{Alignment::kLeft, 1, 0, Ink::kDarkOnLight, 0xffffffff, 0, 0}},
      {"7,9,40,-1,255,8,99999999999",
       TextStyle{Alignment::kCentre, 4, 40, Ink::kSubtitle, 0xffffffff, 8, 2147483647}},
      {"2,2,0,3,-1,0,30", TextStyle{Alignment::kRight, 2, 0, Ink::kChosen, 0xff000000, 0, 30}},
      {"0,1,0,3,4294967295,0,30",
       TextStyle{Alignment::kCentre, 1, 0, Ink::kChosen, 0xffffffff, 0, 30}},
      {"'left','x',1.5,3,'#ff0000',0,30",
       TextStyle{Alignment::kCentre, 1, 1, Ink::kChosen, 0xff000000, 0, 30}},
  };
  // A non-default style first, so the cs table exists before the raw REPLACE statements.
  ASSERT_TRUE(file_->SetConfigStyle(
      rowid_, TextStyle{Alignment::kLeft, 2, 0, Ink::kSubtitle, kWhite, 0, 30}));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.values);
    // Writes the row with plain SQL, so ConfigStyle alone has to turn these values into a usable
    // style.
    Statement replace = file_->database().Prepare(
        QStringLiteral("REPLACE INTO cs (c,al,ro,rs,ik,co,nb,se) VALUES (?,%1)").arg(c.values));
    ASSERT_TRUE(replace.Bind(1, rowid_).Run()) << file_->lastError().toStdString();
    EXPECT_EQ(file_->ConfigStyle(rowid_), c.read);
  }
  // A table of that name that is not the styles' is an error, not a default.
  ASSERT_TRUE(file_->database().Exec("DROP TABLE cs"));
  // A cs table without the style columns makes ConfigStyle return std::nullopt rather than a
  // default style.
  ASSERT_TRUE(file_->database().Exec("CREATE TABLE cs (x)"));
  EXPECT_EQ(file_->ConfigStyle(rowid_), std::nullopt);
}

// CopyConfig carries the source's style, a copy of an unstyled configuration reads as default, and
// DeleteConfig removes the style row.
TEST_F(ConfigStyleTest, ACopyTakesTheStyleAndADeletionTakesItAway) {
  const TextStyle left{Alignment::kLeft, 2, 0, Ink::kAnyLight, kWhite, 0, 30};
  ASSERT_TRUE(file_->SetConfigStyle(rowid_, left));
  const qint64 plain = file_->InsertConfig("plain", {});
  ASSERT_TRUE(file_->CopyConfig("copy of ", rowid_));
  // The copy's rowid is taken from lastInsertRowid right after CopyConfig, before the next insert
  // changes it.
  const qint64 copy = file_->database().lastInsertRowid();
  ASSERT_TRUE(file_->CopyConfig("copy of ", plain));
  EXPECT_EQ(file_->ConfigStyle(copy), left);
  EXPECT_EQ(file_->ConfigStyle(file_->database().lastInsertRowid()), TextStyle{});

  ASSERT_TRUE(file_->DeleteConfig(rowid_));
  // Only the copy's style row is left after the source is deleted.
  EXPECT_EQ(StyleRows(), 1);
  EXPECT_EQ(file_->ConfigStyle(copy), left);
  // A style for a row that is not there is not kept.
  ASSERT_TRUE(file_->SetConfigStyle(rowid_, left));
  EXPECT_EQ(StyleRows(), 1);
}

// An older program deletes a configuration without its style; the rowid SQLite gives again must not
// inherit it.
TEST_F(ConfigStyleTest, ANewConfigurationDoesNotInheritAStyleLeftForItsRowid) {
  const TextStyle left{Alignment::kLeft, 2, 0, Ink::kAnyLight, kWhite, 0, 30};
  // Runs once for each insert path, InsertConfig and InsertConfigNamed.
  for (const bool named : {false, true}) {
    SCOPED_TRACE(named ? "named only" : "with values");
    ASSERT_TRUE(file_->SetConfigStyle(rowid_, left));
    // Deletes from the c table directly, so the style row for this rowid stays behind.
    ASSERT_TRUE(file_->database().Exec("DELETE FROM c WHERE rowid=" + QString::number(rowid_)));
    if (named) {
      ASSERT_TRUE(file_->InsertConfigNamed("again"));
      // The assert makes sure SQLite gave the freed rowid again; otherwise the check below would
      // prove nothing.
      ASSERT_EQ(file_->database().lastInsertRowid(), rowid_);
    } else {
      ASSERT_EQ(file_->InsertConfig("again", {}), rowid_);
    }
    EXPECT_EQ(file_->ConfigStyle(rowid_), TextStyle{});
  }
}

// A configuration and its style change together or not at all, also inside a batch.
TEST_F(ConfigStyleTest, ACopyOrDeletionWhoseStyleFailsChangesNothing) {
  // A non-default style, so an unchanged style can be told apart from a lost one.
  const TextStyle left{Alignment::kLeft, 1, 0, Ink::kSubtitle, kWhite, 0, 30};
  ASSERT_TRUE(file_->SetConfigStyle(rowid_, left));
  Database& database = file_->database();
  // These triggers abort every insert into and delete from cs, so a copy fails at the step that
  // writes its style and a deletion fails at the step that removes it.
  ASSERT_TRUE(
      database.Exec("CREATE TRIGGER refuse_insert BEFORE INSERT ON cs "
                    "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
  ASSERT_TRUE(
      database.Exec("CREATE TRIGGER refuse_delete BEFORE DELETE ON cs "
                    "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
  // Runs once alone and once inside a batch.
  for (const bool inBatch : {false, true}) {
    SCOPED_TRACE(inBatch ? "in a batch" : "alone");
    if (inBatch) {
      ASSERT_TRUE(file_->BeginBatch());
    }
    EXPECT_FALSE(file_->CopyConfig("copy of ", rowid_));
    EXPECT_FALSE(file_->DeleteConfig(rowid_));
    // The trigger's message reaches lastError.
    EXPECT_TRUE(file_->lastError().contains("refused")) << file_->lastError().toStdString();
    if (inBatch) {
      // The batch still commits after the failed calls inside it.
      ASSERT_TRUE(file_->CommitBatch());
    }
    // Still exactly one configuration: no copy was kept, and the deletion took nothing away.
    EXPECT_EQ(file_->ConfigNames().rows.size(), 1u);
    EXPECT_EQ(file_->ConfigStyle(rowid_), left);
  }
}

}  // namespace
