/*
 * Drives LineEditing through the editor window's buttons on the fixture's standard file, whose
 * first category lists "Hello.", "Wait..." and "Go!". Each test compares Shown, the rows in the
 * list model, with Stored, the rows the file holds for a category id. A new order stays in the
 * list until SaveOrderAndState runs or another category is chosen, and orderChanged tracks it.
 * Questions and errors go to the fixture's dialogs record, which also gives scripted yes or no
 * answers. The last two tests make the database refuse writes or hold a lock, to check that
 * failures leave nothing half written.
 */
#include "editor/editor_fixture.h"

namespace {

// Two overloads reduce either view to its source texts; shown sources keep their final
// punctuation, stored ones have it removed.
std::vector<QString> Sources(const std::vector<ShownLine>& shown) {
  std::vector<QString> sources;
  for (const ShownLine& line : shown) sources.push_back(line.source);
  return sources;
}

std::vector<QString> Sources(const std::vector<StoredRow>& stored) {
  std::vector<QString> sources;
  for (const StoredRow& row : stored) sources.push_back(row.source);
  return sources;
}

TEST_F(EditorTest, AddingALineInsertsItBelowTheSelectionAndSelectsItOnlyAtTheEnd) {
  Open();
  // With row 0 of three selected, the new empty line lands at row 1 while the selection stays on
  // row 0; only after the last row is the new line selected, at row 4.
  lines().SelectRow(0);
  window().addLineButton()->click();
  EXPECT_EQ(Sources(Shown()), (std::vector<QString>{"Hello.", "", "Wait...", "Go!"}));
  EXPECT_EQ(lines().selectedRow(), 0);
  EXPECT_TRUE(lines().orderChanged());

  lines().SelectRow(3);
  window().addLineButton()->click();
  EXPECT_EQ(Sources(Shown()), (std::vector<QString>{"Hello.", "", "Wait...", "Go!", ""}));
  EXPECT_EQ(lines().selectedRow(), 4);
  EXPECT_EQ(window().sourceField()->text(), "");

  // The new lines get their places when the list is left.
  ChooseCategory(1);
  ChooseCategory(0);
  // Leaving the category and coming back wrote positions 0 to 4 in list order, the empty lines
  // included.
  EXPECT_EQ(Sources(Stored(1)), (std::vector<QString>{"Hello", "", "Wait", "Go", ""}));
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Stored(1)[static_cast<size_t>(i)].position, i);
}

TEST_F(EditorTest, AddingToAnEmptyCategorySelectsTheNewLine) {
  Open({{{"Empty", 1}}, {}, {}});
  EXPECT_TRUE(Shown().empty());
  window().addLineButton()->click();
  EXPECT_EQ(Shown().size(), 1u);
  EXPECT_EQ(lines().selectedRow(), 0);
  EXPECT_EQ(Stored(1).size(), 1u);
}

struct DeleteCase {
  const char* name;
  int selected;
  int selectedAfter;
  std::vector<QString> left;
};

TEST_F(EditorTest, DeletingAsksFirstAndSelectsTheNeighbour) {
  const DeleteCase cases[] = {
      {"the first row", 0, 0, {"Wait...", "Go!"}},
      {"a middle row", 1, 1, {"Hello.", "Go!"}},
      {"the last row", 2, 1, {"Hello.", "Wait..."}},
  };
  for (const DeleteCase& c : cases) {
    SCOPED_TRACE(c.name);
    Open();
    lines().SelectRow(c.selected);
    // The first answer is no: the question must show the line's source and translation and nothing
    // may be deleted; the second click answers yes.
    dialogs.yesNoAnswers = {false};
    window().deleteLineButton()->click();
    ASSERT_EQ(dialogs.questions.size(), 1u);
    EXPECT_EQ(dialogs.questions[0].title, "Smazání řádku");
    EXPECT_EQ(dialogs.questions[0].text, "Opravdu chcete smazat tento řádek?:\n\n" +
                                             Shown()[size_t(c.selected)].source + "\n" +
                                             Shown()[size_t(c.selected)].translation);
    EXPECT_EQ(Stored(1).size(), 3u);

    dialogs.yesNoAnswers = {true};
    window().deleteLineButton()->click();
    EXPECT_EQ(Sources(Shown()), c.left);
    // Deleting the last row selects the new last row; otherwise the row that moved up into the
    // deleted row's place is selected, and the fields load it.
    EXPECT_EQ(lines().selectedRow(), c.selectedAfter);
    EXPECT_EQ(window().sourceField()->text(), c.left[size_t(c.selectedAfter)]);
    EXPECT_EQ(Stored(1).size(), 2u);
  }
}

TEST_F(EditorTest, DeletingTheOnlyLineLeavesAnEmptyList) {
  Open();
  // Index 1 is the second category, which holds a single line; after deleting it nothing is
  // selected and selectedRow reports -1.
  ChooseCategory(1);
  dialogs.yesNoAnswers = {true};
  window().deleteLineButton()->click();
  EXPECT_TRUE(Shown().empty());
  EXPECT_EQ(lines().selectedRow(), -1);
}

TEST_F(EditorTest, MovingPastEitherEndIsRefused) {
  Open();
  lines().SelectRow(0);
  window().moveUpButton()->click();
  lines().SelectRow(2);
  window().moveDownButton()->click();
  ASSERT_EQ(dialogs.errors.size(), 2u);
  EXPECT_EQ(dialogs.errors[0].title, "Chyba");
  EXPECT_EQ(dialogs.errors[0].text, "Řádek nelze posunout výš.");
  EXPECT_EQ(dialogs.errors[1].text, "Řádek nelze posunout níž.");
  EXPECT_EQ(Sources(Shown()), (std::vector<QString>{"Hello.", "Wait...", "Go!"}));
  EXPECT_FALSE(lines().orderChanged());
}

TEST_F(EditorTest, AMovedLineTakesItsTickAndColourAlongAndItsPlaceIsStoredOnTheWayOut) {
  Open();
  // Ticking row 2 sets its mark in the list only; the light green background that row already has
  // belongs to the line as well and moves with it.
  ClickCheckBox(2);
  EXPECT_TRUE(Shown()[2].mark);
  lines().SelectRow(2);
  window().moveUpButton()->click();
  window().moveUpButton()->click();
  EXPECT_EQ(Shown(), (std::vector<ShownLine>{{"Eva", "Go!", "Jdi!\\nHned!", true},
                                             {"Jana", "Hello.", "Ahoj.", false},
                                             {"", "Wait...", "Počkej...", false}}));
  EXPECT_EQ(lines().selectedRow(), 0);
  EXPECT_EQ(model().index(0, 1).data(Qt::BackgroundRole).value<QColor>(), QColor(200, 225, 200));
  EXPECT_FALSE(model().index(2, 1).data(Qt::BackgroundRole).isValid());
  // Nothing is written until the list is left.
  EXPECT_EQ(Sources(Stored(1)), (std::vector<QString>{"Hello", "Wait", "Go"}));

  ChooseCategory(1);
  // Leaving the list writes positions 0 to 2 in the new order and the tick as mark 1 on "Go",
  // while each row keeps its own text, ending and character.
  EXPECT_EQ(Stored(1), (std::vector<StoredRow>{{"Go", 7, "Jdi!\\nHned!", 0, 2, 1},
                                               {"Hello", 1, "Ahoj.", 1, 1, 0},
                                               {"Wait", 2, "Počkej...", 2, 0, 0}}));
  ChooseCategory(0);
  EXPECT_EQ(Sources(Shown()), (std::vector<QString>{"Go!", "Hello.", "Wait..."}));
  EXPECT_TRUE(Shown()[0].mark);
}

// A file the program cannot write: every write fails at once, as with a read-only file.
void RefuseWrites(TranslationFile& file) {
  // query_only makes SQLite reject every statement that would change the database with a read-only
  // error, while reads still work.
  ASSERT_TRUE(file.database().Exec("PRAGMA query_only=1"));
}

TEST_F(EditorTest, AnUnwritableFileGivesOneErrorPerOperationAndKeepsWhatIsStored) {
  Open();
  const std::vector<StoredRow> before = Stored(1);
  lines().SelectRow(2);
  window().moveUpButton()->click();
  RefuseWrites(*file);

  struct Operation {
    const char* name;
    std::function<void()> run;
  } operations[] = {
      {"save the order", [&] { lines().SaveOrderAndState(); }},
      {"save a line", [&] { window().saveLineButton()->click(); }},
      {"add a line", [&] { window().addLineButton()->click(); }},
      {"delete a line", [&] { window().deleteLineButton()->click(); }},
      {"add a category", [&] { window().addCategoryButton()->click(); }},
      {"change a category", [&] { window().updateCategoryButton()->click(); }},
      {"add a character", [&] { window().addCharacterButton()->click(); }},
  };
  for (const Operation& operation : operations) {
    SCOPED_TRACE(operation.name);
    dialogs.errors.clear();
    // Yes answers any confirmation, such as the delete question, so each operation goes on to its
    // write.
    dialogs.yesNoAnswers = {true};
    operation.run();
    ASSERT_EQ(dialogs.errors.size(), 1u);
    EXPECT_EQ(dialogs.errors[0].title, "Chyba");
    EXPECT_TRUE(dialogs.errors[0].text.contains("readonly"))
        << dialogs.errors[0].text.toStdString();
    EXPECT_FALSE(file->database().inTransaction());
  }
  EXPECT_EQ(Stored(1), before);
  // The unsaved order is still there to be stored once the file can be written.
  EXPECT_TRUE(lines().orderChanged());
  EXPECT_EQ(Sources(Shown()), (std::vector<QString>{"Hello.", "Go!", "Wait..."}));
  ASSERT_TRUE(file->database().Exec("PRAGMA query_only=0"));
  EXPECT_TRUE(lines().SaveOrderAndState());
  EXPECT_EQ(Sources(Stored(1)), (std::vector<QString>{"Hello", "Go", "Wait"}));
}

TEST_F(EditorTest, AFailingCommitIsReportedAndLeavesNoTransactionOpen) {
  Open();
  lines().SelectRow(2);
  window().moveUpButton()->click();
  // Another reader keeps the file shared-locked, so the commit cannot get its exclusive lock.
  ASSERT_TRUE(file->database().Exec("PRAGMA busy_timeout=50"));
  QString error;
  // A second connection to the same file; with the 50 ms busy timeout set just above, the commit
  // gives up quickly instead of waiting long for this reader's lock.
  auto reader = Database::Open(file->database().path(), &error);
  ASSERT_TRUE(reader) << error.toStdString();
  {
    // A statement still stepping through rows keeps the reader's shared lock until it is destroyed
    // at the end of this block; after that the same pending order is stored on retry.
    Statement reading = reader->Prepare("SELECT rowid FROM t");
    ASSERT_TRUE(reading.Next());
    EXPECT_FALSE(lines().SaveOrderAndState());
    ASSERT_EQ(dialogs.errors.size(), 1u);
    // In the user's language, saying who holds the file and that a later try works.
    EXPECT_EQ(dialogs.errors[0].text, texts.uiText(UiText::kFileLocked).arg(file->path()));
    EXPECT_FALSE(file->database().inTransaction());
  }
  EXPECT_TRUE(lines().orderChanged());
  EXPECT_TRUE(lines().SaveOrderAndState());
  EXPECT_EQ(Sources(Stored(1)), (std::vector<QString>{"Hello", "Go", "Wait"}));
}

}  // namespace
