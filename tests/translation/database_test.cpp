/*
 * Tests for opening files and running statements through Database and TranslationFile. Each failed
 * open must report an error that names the path or carries SQLite's own message, and must neither
 * create nor change a file. Statement reads NULLs and reads past the last row as zero, empty text
 * and no bytes. Int clamps integers to 32 bits while Int64 keeps them whole. A failed prepare
 * makes Next, Bind and Run fail and leaves the engine's message in lastError.
 */
#include "translation/database.h"

#include <gtest/gtest.h>

#include <QFile>

#include "support/temp_work_dir.h"
#include "translation/translation_file.h"

namespace {

TEST(DatabaseOpen, AbsentFileFailsNamingItAndCreatesNothing) {
  TempWorkDir dir;
  QString error;
  EXPECT_EQ(TranslationFile::Open("tr/missing.tr", &error), nullptr);
  EXPECT_TRUE(error.contains("tr/missing.tr")) << error.toStdString();
  // A failed open must not leave a new, empty file behind.
  EXPECT_FALSE(QFile::exists("tr/missing.tr"));

  error.clear();
  // An empty path also fails with a message.
  EXPECT_EQ(Database::Open("", &error), nullptr);
  EXPECT_FALSE(error.isEmpty());
}

TEST(DatabaseOpen, ForeignFileFailsWithTheEnginesReason) {
  TempWorkDir dir;
  dir.WriteFile("tr/foreign.tr", QByteArray("This is a text file, not a database.\n").repeated(40));
  QString error;
  EXPECT_EQ(TranslationFile::Open("tr/foreign.tr", &error), nullptr);
  // The message starts with the path and a colon, then the engine's reason.
  EXPECT_TRUE(error.startsWith("tr/foreign.tr: ")) << error.toStdString();
  EXPECT_TRUE(error.contains("not a database")) << error.toStdString();
}

TEST(DatabaseOpen, CreateRefusesAnExistingFile) {
  TempWorkDir dir;
  dir.WriteFile("tr/taken.tr", "keep me");
  QString error;
  EXPECT_FALSE(TranslationFile::Create("tr/taken.tr", &error));
  EXPECT_TRUE(error.contains("tr/taken.tr"));
  // Create left the existing file's contents untouched.
  EXPECT_EQ(dir.ReadFile("tr/taken.tr"), "keep me");
}

class StatementTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QString error;
    database_ = Database::Create("tr/raw.tr", &error);
    ASSERT_TRUE(database_) << error.toStdString();
    // One column each for integer, text and blob, read back through Int, Text and Blob.
    ASSERT_TRUE(database_->Exec("CREATE TABLE v (n INTEGER, s TEXT, b BLOB)"));
  }
  TempWorkDir dir_;
  std::unique_ptr<Database> database_;
};

TEST_F(StatementTest, NullsAndMissingRowsReadAsZeroEmptyTextAndNoBytes) {
  ASSERT_TRUE(database_->Exec("INSERT INTO v VALUES (NULL, NULL, NULL)"));
  Statement statement = database_->Prepare("SELECT n, s, b FROM v");
  ASSERT_TRUE(statement.Next());
  EXPECT_EQ(statement.Int(0), 0);
  EXPECT_EQ(statement.Text(1), "");
  EXPECT_TRUE(statement.Blob(2).isEmpty());
  // After the last row Next is false but failed() is not, and reads still give zero and empty
  // text.
  EXPECT_FALSE(statement.Next());
  EXPECT_FALSE(statement.failed());
  EXPECT_EQ(statement.Int(0), 0);
  EXPECT_EQ(statement.Text(1), "");
}

TEST_F(StatementTest, IntegersReadAs32BitAndBoundValuesRoundTrip) {
  // Four bytes including a NUL and 0xff; the explicit length keeps the NUL that a plain C string
  // would end at.
  const QByteArray bytes("\0\1\2\377", 4);
  // Quotes, non-ASCII letters and the empty string go in as bound values, so they need no
  // escaping.
  const QString texts[] = {"Don't", "'", "''''", "Žluťoučký kůň", ""};
  for (const QString& text : texts) {
    ASSERT_TRUE(database_->Prepare("INSERT INTO v VALUES (?, ?, ?)")
                    .Bind(1, qint64(0x100000005LL))
                    .Bind(2, text)
                    .Bind(3, bytes)
                    .Run());
  }
  Statement statement = database_->Prepare("SELECT n, s, b FROM v ORDER BY rowid");
  for (const QString& text : texts) {
    ASSERT_TRUE(statement.Next());
    // Int clamps 4294967301 to 2147483647, while Int64 returns it whole.
    EXPECT_EQ(statement.Int(0), 2147483647);
    EXPECT_EQ(statement.Int64(0), 0x100000005LL);
    EXPECT_EQ(statement.Text(1), text);
    EXPECT_EQ(statement.Text(1).size(), text.size());
    EXPECT_EQ(statement.Blob(2), bytes);
  }
}

TEST_F(StatementTest, IntegersBeyondThirtyTwoBitsReadAsTheNearestLimit) {
  Statement values = database_->Prepare(
      "SELECT 2147483647, 2147483648, 4294967296, 1099511627776, -2147483649, "
      "-9223372036854775808, NULL, -7");
  ASSERT_TRUE(values.Next());
  // Values above 2147483647 read as it and values below -2147483648 read as that; NULL reads as 0.
  // The lower limit is written as -2147483647 - 1 because 2147483648 alone is not an int literal.
  const int expected[] = {2147483647,      2147483647,      2147483647, 2147483647,
                          -2147483647 - 1, -2147483647 - 1, 0,          -7};
  for (int column = 0; column < 8; ++column)
    EXPECT_EQ(values.Int(column), expected[column]) << column;
}

TEST_F(StatementTest, FailuresAreReportedWithTheEnginesMessage) {
  // Preparing a query on a missing table fails at once, and the failed statement's Next, Bind and
  // Run all fail too.
  Statement broken = database_->Prepare("SELECT x FROM nowhere");
  EXPECT_TRUE(broken.failed());
  EXPECT_FALSE(broken.Next());
  EXPECT_FALSE(broken.Bind(1, 3).Run());
  EXPECT_TRUE(database_->lastError().contains("nowhere")) << database_->lastError().toStdString();

  // Exec reports failure the same way, with the engine's message in lastError.
  EXPECT_FALSE(database_->Exec("INSERT INTO v (missing) VALUES (1)"));
  EXPECT_TRUE(database_->lastError().contains("missing")) << database_->lastError().toStdString();
}

}  // namespace
