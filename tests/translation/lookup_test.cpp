/*
 * Tests Lookup, which finds the translation of a recognised line in a file and keeps a
 * LookupContext of category, position and uncertainty to choose among repeated lines. Each entry
 * of kCases sets a chapter and a starting context on a fresh Lookup, looks up one line from the
 * fixture's StoryFile, and checks the text shown and the context left. Other tests check that the
 * context holds across repeated lookups, that the matched signal reports the rowid read, and that
 * failed queries are signalled. They also check that answers for often-repeated lines follow
 * changes to the file, and that a locked file is reported rather than hidden.
 */
#include "translation/lookup.h"

#include <gtest/gtest.h>

#include "support/temp_work_dir.h"
#include "translation/translation_fixture.h"

namespace {

// One lookup: chapter selected, context before, text read, allowed results and context after.
struct LookupCase {
  const char* name;
  int chapter;
  LookupContext start;
  QString recognised;
  QStringList shown;  // any of these; several where the engine picks among equal matches
  LookupContext end;
};

// Contexts are written {category, position, uncertain}, and missing values take the defaults of
// LookupContext{}. For example, in "both behind" the lookup starts at (1, 30) and "Yes." occurs at
// (1, 5) and (1, 20). Both lie behind, so the later one, 20, is shown and the match is marked
// uncertain. In "twice in chapter" there is no context to choose by, so either line may be shown
// and the context becomes (0, 0, uncertain).
const LookupCase kCases[] = {
    {"empty text leaves everything", 1, {1, 5, true}, "", {""}, {1, 5, true}},
    {"once in chapter without context", 1, {}, "Where is it?", {"Kde to je?"}, {1, 7, false}},
    {"once in chapter with a speaker", 1, {}, "Come here.", {"Jana: Pojď sem."}, {2, 3, false}},
    {"other ending, same key", 1, {1, 3, false}, "Yes...", {"Petr: Ano (5)"}, {1, 5, false}},
    {"two ahead: the nearer", 1, {1, 3, true}, "Yes.", {"Petr: Ano (5)"}, {1, 5, false}},
    {"at the position: same again", 1, {1, 5, false}, "Yes.", {"Petr: Ano (5)"}, {1, 5, false}},
    {"one ahead, one behind", 1, {1, 10, false}, "Yes.", {"Jana: Ano (20)"}, {1, 20, false}},
    {"both behind: the later, uncertain", 1, {1, 30}, "Yes.", {"Jana: Ano (20)"}, {1, 20, true}},
    {"two ahead, other row order", 1, {3, 3}, "Right.", {"Dobře (5)"}, {3, 5, false}},
    {"once behind", 1, {1, 25, true}, "Where is it?", {"Kde to je?"}, {1, 7, false}},
    {"next category", 1, {1, 8, true}, "Come here.", {"Jana: Pojď sem."}, {2, 3, false}},
    {"next category, blank position first", 1, {1, 0}, "Stop!", {"Stůj! (blank)"}, {2, 0, false}},
    {"earlier category by chapter search", 1, {3, 0}, "Where is it?", {"Kde to je?"}, {1, 7}},
    {"twice in chapter", 1, {}, "Yes.", {"Ano (20)", "Ano (5)"}, {0, 0, true}},
    {"twice in chapter after context", 1, {2, 9}, "Yes.", {"Ano (20)", "Ano (5)"}, {0, 0, true}},
    {"blank position is never ahead",
     1,
     {2, 0},
     "Blank",
     {"Prázdná (blank)", "Prázdná (4)"},
     {0, 0, true}},
    {"chapter 0 only", 1, {0, 0, true}, "Hello", {"Petr: Ahoj"}, {0, 0, false}},
    {"chapter 0 twice", 1, {}, "Bye", {"Čau (a)", "Čau (b)"}, {0, 0, true}},
    {"chapter 0 chosen: a single match is the context", 0, {}, "Hello", {"Petr: Ahoj"}, {4, 1}},
    {"chapter 0 chosen: context resolves a repeat", 0, {4, 2}, "Bye", {"Čau (a)"}, {4, 2}},
    {"chapter 0 chosen: twice", 0, {}, "Bye", {"Čau (a)", "Čau (b)"}, {0, 0, true}},
    {"chapter 0 chosen: nowhere", 0, {4, 1, true}, "Yes.", {""}, {0, 1, false}},
    {"nowhere", 1, {0, 0, true}, "Nothing like it", {""}, {0, 0, false}},
    {"case differs", 1, {}, "yes.", {""}, {}},
    {"category does not exist", 1, {}, "Lost line", {""}, {}},
    {"other chapter", 1, {}, "The end.", {""}, {}},
    {"chosen chapter", 2, {}, "The end.", {"Jana: Konec."}, {5, 1, false}},
    {"empty translation moves the context", 1, {}, "Silent", {""}, {3, 4, false}},
    {"apostrophe", 1, {}, "Don't go!", {"Petr: Nechoď."}, {3, 1, false}},
    {"speaker before the line", 1, {}, "Jana: Come here.", {"Jana: Pojď sem."}, {2, 3, false}},
    {"another character's name before it", 1, {}, "petr : Where is it?", {"Kde to je?"}, {1, 7}},
    {"no character before the colon", 1, {}, "Someone: Come here.", {""}, {}},
};

class LookupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    file_ = BuildTranslationFile("story", StoryFile());
    ASSERT_TRUE(file_);
  }
  TempWorkDir dir_;
  std::unique_ptr<TranslationFile> file_;
};

// Formats a context for failure messages, in the same order as the cases write them.
std::string Describe(const LookupContext& c) {
  return "(" + std::to_string(c.currentCategory) + ", " + std::to_string(c.lastPosition) + ", " +
         (c.uncertainMatch ? "uncertain" : "certain") + ")";
}

TEST_F(LookupTest, ResolvesRepeatedLinesByContext) {
  for (const LookupCase& c : kCases) {
    // A new Lookup for each case, so no context carries over from the previous one.
    Lookup lookup(*file_);
    QStringList errors;
    // Any queryFailed message fails the case, so a right answer cannot hide a failed query.
    QObject::connect(&lookup, &Lookup::queryFailed,
                     [&errors](const QString& message) { errors << message; });
    lookup.SetSelectedChapter(c.chapter);
    lookup.SetContext(c.start);
    const QString shown = lookup.LookupTranslation(c.recognised);
    EXPECT_TRUE(c.shown.contains(shown)) << c.name << ": shown \"" << shown.toStdString() << "\"";
    EXPECT_EQ(lookup.context(), c.end)
        << c.name << ": context " << Describe(lookup.context()) << ", expected " << Describe(c.end);
    EXPECT_TRUE(errors.isEmpty()) << c.name << ": " << errors.join("; ").toStdString();
  }
}

// The same subtitle read on three cycles keeps matching position 5 instead of moving on to the
// later occurrence at 20.
TEST_F(LookupTest, SubtitleSeenOnSeveralCyclesKeepsItsOccurrence) {
  Lookup lookup(*file_);
  lookup.SetSelectedChapter(1);
  lookup.SetContext({1, 3, false});
  for (int cycle = 0; cycle < 3; ++cycle) {
    EXPECT_EQ(lookup.LookupTranslation("Yes."), "Petr: Ano (5)");
    EXPECT_EQ(lookup.context(), (LookupContext{1, 5, false}));
  }
  // Reset returns the context to its default.
  lookup.Reset();
  EXPECT_EQ(lookup.context(), LookupContext{});
}

TEST_F(LookupTest, ObserverHearsTheLineTheLastQueryRead) {
  Lookup lookup(*file_);
  lookup.SetSelectedChapter(1);
  std::vector<qint64> matched;
  QObject::connect(&lookup, &Lookup::matched,
                   [&matched](qint64 rowid) { matched.push_back(rowid); });
  lookup.LookupTranslation("Where is it?");  // third line inserted
  lookup.LookupTranslation("Nothing like it");
  lookup.LookupTranslation("");
  // Three lookups give two signals: rowid 3 for the found line and 0 when nothing matched. The
  // empty text emits nothing.
  EXPECT_EQ(matched, (std::vector<qint64>{3, 0}));
}

TEST_F(LookupTest, BrokenFileGivesEmptyResultsAndReportsEveryFailedQuery) {
  // Dropping table a makes every query that reads it fail.
  ASSERT_TRUE(file_->database().Exec("DROP TABLE a"));
  Lookup lookup(*file_);
  lookup.SetSelectedChapter(1);
  QStringList errors;
  QObject::connect(&lookup, &Lookup::queryFailed,
                   [&errors](const QString& message) { errors << message; });
  EXPECT_EQ(lookup.LookupTranslation("Where is it?"), "");
  EXPECT_EQ(lookup.context(), LookupContext{});
  // Both failing searches are reported, each on its own.
  ASSERT_EQ(errors.size(), 2);  // the chapter search, then the common lines
  EXPECT_TRUE(errors[0].contains("no such table: a")) << errors[0].toStdString();
}

// A line said many times in both chapters, inserted against story order: the count reads the
// index, the shown line is still the one with the largest rowid of the chapter. Rowids follow the
// insertion order, which gives the expected line without asking the file.
FileContents ManyOccurrencesFile() {
  // Four categories, three in chapter 1 and Harbour in chapter 2, and one character; the lines are
  // added below.
  FileContents contents{{{"Gate", 1}, {"Mill", 1}, {"Road", 1}, {"Harbour", 2}}, {"Jana"}, {}};
  std::vector<LineEntry>& lines = contents.lines;
  for (int i = 0; i < 120; ++i) {
    // The category cycles 1, 4, 3, 2 for i = 0, 1, 2, 3, so every category gets 30 of the 120
    // lines. The position (i * 13) % 50 repeats, for example 0 for both i = 0 and i = 50.
    const qint64 category = 1 + (i * 7) % 4;
    lines.push_back({"Yes.", QStringLiteral("Ano %1").arg(i), (i * 13) % 50, category, i % 2});
  }
  // Rowid 121, the only "Only once." in chapter 1.
  lines.push_back({"Only once.", "Jen jednou.", 8, 2, 0});
  // Forty copies at positions 0 to 39 in Harbour take rowids 122 to 161, so chapter 2 cannot tell
  // them apart.
  for (int i = 0; i < 40; ++i) lines.push_back({"Only once.", "V přístavu.", i, 4, 0});
  // Rowid 162, the last "Yes." of chapter 2.
  lines.push_back({"Yes.", "Ano v přístavu", 60, 4, 0});
  return contents;
}

TEST(LookupManyOccurrencesTest, ARepeatedLineShowsTheLastInsertedOccurrenceOfItsChapter) {
  TempWorkDir dir;
  const FileContents contents = ManyOccurrencesFile();
  const std::vector<LineEntry>& lines = contents.lines;
  std::unique_ptr<TranslationFile> file = BuildTranslationFile("many", contents);
  ASSERT_TRUE(file);

  // The last "Yes." inserted into a category of each chapter.
  auto lastYesOf = [&](int chapter) {
    qint64 rowid = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
      // Category 4 is the only chapter 2 category, so a line is in the chapter exactly when being
      // in category 4 matches asking for chapter 2.
      const bool inChapter = (lines[i].category == 4) == (chapter == 2);
      // Rowids follow the insertion order from 1, so index i has rowid i + 1; the loop keeps the
      // last one.
      if (lines[i].source == "Yes." && inChapter) rowid = qint64(i) + 1;
    }
    return rowid;
  };
  const struct {
    int chapter;
    QString recognised;
    qint64 rowid;
    LookupContext end;
  } cases[] = {
      {1, "Yes.", lastYesOf(1), {0, 0, true}},
      {2, "Yes.", lastYesOf(2), {0, 0, true}},
      {1, "Only once.", 121, {2, 8, false}},
      {2, "Only once.", 161, {0, 0, true}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.recognised.toStdString() + " in chapter " + std::to_string(c.chapter));
    Lookup lookup(*file);
    lookup.SetSelectedChapter(c.chapter);
    qint64 matched = -1;
    QObject::connect(&lookup, &Lookup::matched, [&matched](qint64 rowid) { matched = rowid; });
    const QString shown = lookup.LookupTranslation(c.recognised);
    EXPECT_EQ(matched, c.rowid);
    // Finds the expected line by its rowid, since rowid 1 is index 0.
    const LineEntry& expected = lines[size_t(c.rowid - 1)];
    // Only the end of the text is compared, because the shown line can carry a speaker name in
    // front.
    EXPECT_TRUE(shown.endsWith(expected.translation)) << shown.toStdString();
    EXPECT_EQ(lookup.context(), c.end) << Describe(lookup.context());
  }
}

// The answer for a line said in many scenes is kept between lookups, and follows every change of
// the file: made through this connection or committed by another program.
TEST(LookupManyOccurrencesTest, ACommonLinesAnswerFollowsChangesByThisAndOtherPrograms) {
  TempWorkDir dir;
  std::unique_ptr<TranslationFile> file = BuildTranslationFile("many", ManyOccurrencesFile());
  ASSERT_TRUE(file);
  // A second connection to the same file makes changes this connection did not.
  std::unique_ptr<TranslationFile> otherProgram = TranslationFile::Open(file->path(), nullptr);
  ASSERT_TRUE(otherProgram);
  Lookup lookup(*file);
  lookup.SetSelectedChapter(1);
  qint64 matched = -1;
  QObject::connect(&lookup, &Lookup::matched, [&matched](qint64 rowid) { matched = rowid; });
  // Reset before each lookup, so every answer starts from no context.
  auto yesOutOfContext = [&] {
    lookup.Reset();
    return lookup.LookupTranslation("Yes.");
  };

  const QString before = yesOutOfContext();
  const qint64 beforeRowid = matched;
  // The same answer and rowid twice in a row.
  EXPECT_EQ(yesOutOfContext(), before);
  EXPECT_EQ(matched, beforeRowid);

  // A new "Yes." in category 1 becomes the largest rowid of chapter 1, so it must be the answer
  // now.
  const qint64 added = otherProgram->InsertLine("Yes.", "Ano odjinud", 70, 1, 0);
  ASSERT_GT(added, 0);
  EXPECT_EQ(yesOutOfContext(), "Ano odjinud");
  EXPECT_EQ(matched, added);

  // Deleting it through this connection brings back the earlier answer.
  ASSERT_TRUE(file->DeleteLine(added));
  EXPECT_EQ(yesOutOfContext(), before);
  EXPECT_EQ(matched, beforeRowid);
}

// While another program holds the file, a remembered answer is not shown as if nothing could have
// changed: the lookup fails and says so, as any read of the file does, and answers once it is free.
TEST(LookupManyOccurrencesTest, ALockedFileIsReportedAndARememberedAnswerNotShown) {
  TempWorkDir dir;
  ASSERT_TRUE(BuildTranslationFile("many", ManyOccurrencesFile()));
  // This connection gets the interactive busy timeout, so it stops waiting for a lock after that
  // time and fails.
  std::unique_ptr<TranslationFile> file = TranslationFile::Open(
      TranslationFile::PathFor("many"), nullptr, TranslationFile::kInteractiveBusyTimeoutMs);
  ASSERT_TRUE(file);
  Lookup lookup(*file);
  lookup.SetSelectedChapter(1);
  QStringList errors;
  QObject::connect(&lookup, &Lookup::queryFailed,
                   [&errors](const QString& message) { errors << message; });
  const QString remembered = lookup.LookupTranslation("Yes.");
  ASSERT_FALSE(remembered.isEmpty());

  std::unique_ptr<Database> writer = Database::Open(file->path(), nullptr);
  ASSERT_TRUE(writer);
  // An exclusive transaction on another connection keeps this one from reading the file.
  ASSERT_TRUE(writer->Exec("BEGIN EXCLUSIVE"));
  lookup.Reset();
  // The lookup gives nothing and reports a "locked" error, instead of showing the answer it had
  // before.
  EXPECT_EQ(lookup.LookupTranslation("Yes."), "");
  ASSERT_FALSE(errors.isEmpty());
  EXPECT_TRUE(errors.first().contains("locked")) << errors.first().toStdString();

  // Once the lock is released, the same answer comes back.
  ASSERT_TRUE(writer->Exec("COMMIT"));
  lookup.Reset();
  EXPECT_EQ(lookup.LookupTranslation("Yes."), remembered);
}

}  // namespace
