/*
 * Checks how the editor fills the line list from the file and keeps the edit fields, the selection
 * and the stored rows in step as the translator clicks, presses keys and saves. Open loads the
 * fixture's standard file; Shown reads every row back from the list model and Stored reads a
 * category's rows from the file, so each test compares what is listed with what is written. The
 * last test fills a category with thousands of lines to check that the model reads texts only for
 * the rows it needs and keeps a bounded number of them.
 */
#include <QCoreApplication>
#include <functional>

#include "editor/editor_fixture.h"
#include "support/qt_printers.h"

namespace {

const QColor kLightGreen(200, 225, 200);

TEST_F(EditorTest, OpeningListsTheFirstCategoryAndLoadsItsFirstLine) {
  Open();
  QComboBox* categories = window().categoryBox();
  ASSERT_EQ(categories->count(), 2);
  EXPECT_EQ(categories->itemText(0), "1_1: Farma");
  EXPECT_EQ(categories->itemText(1), "2_2: Les");
  EXPECT_EQ(editor->CurrentCategoryId(), 1);
  EXPECT_EQ(window().categoryNameField()->text(), "Farma");
  EXPECT_EQ(window().chapterField()->text(), "1");

  EXPECT_EQ(Shown(), (std::vector<ShownLine>{{"Jana", "Hello.", "Ahoj.", false},
                                             {"", "Wait...", "Počkej...", false},
                                             {"Eva", "Go!", "Jdi!\\nHned!", false}}));
  EXPECT_EQ(model().index(0, 0).data(LineListModel::kRowidRole).toLongLong(), 1);
  EXPECT_FALSE(model().index(0, 1).data(Qt::BackgroundRole).isValid());
  EXPECT_EQ(model().index(2, 1).data(Qt::BackgroundRole).value<QColor>(), kLightGreen);

  EXPECT_EQ(lines().selectedRow(), 0);
  EXPECT_EQ(window().characterBox()->currentText(), "Jana");
  EXPECT_EQ(window().sourceField()->text(), "Hello.");
  EXPECT_EQ(window().translationField()->text(), "Ahoj.");
  EXPECT_FALSE(lines().orderChanged());

  QComboBox* characters = window().characterBox();
  // The first entry is empty and carries id 0, the choice for a line with no speaker.
  ASSERT_EQ(characters->count(), 4);
  EXPECT_EQ(characters->itemText(0), "");
  EXPECT_EQ(characters->itemData(0).toLongLong(), 0);
  EXPECT_EQ(window().characterList()->topLevelItemCount(), 4);
}

TEST_F(EditorTest, AStoredMarkShowsTickedAndLinesWithoutPositionComeFirst) {
  FileContents contents = EditorFile();
  // A line with a null position in category 1; it must be listed before every positioned line.
  contents.lines.push_back({"Blank", "", std::nullopt, 1, 0});
  Open(contents);
  EXPECT_EQ(Shown().front().source, "Blank");
  // The mark is set in the file without the editor, so FillLineList must reread it; "Hello" is now
  // row 1 because "Blank" comes first.
  ASSERT_TRUE(file->database().Exec("UPDATE t SET v=1 WHERE so='Hello'"));
  lines().FillLineList(1);
  EXPECT_TRUE(Shown()[1].mark);
  EXPECT_EQ(model().index(1, 0).data(Qt::CheckStateRole).toInt(), Qt::Checked);
}

TEST_F(EditorTest, ClickingALineLoadsItAndFocusesTheTranslationButChangesNoOrder) {
  Open();
  ClickRow(2);
  EXPECT_EQ(lines().selectedRow(), 2);
  EXPECT_EQ(window().sourceField()->text(), "Go!");
  EXPECT_EQ(window().translationField()->text(), "Jdi!\\nHned!");
  // "Eva" and "EVA" differ only in case: the first of them in the box is taken.
  EXPECT_EQ(window().characterBox()->currentText(), "EVA");
  // Nothing to store at the end: a click is no change of order.
  EXPECT_FALSE(lines().orderChanged());
  EXPECT_FALSE(window().saveStateButton()->isEnabled());
  EXPECT_EQ(window().focusWidget(), window().translationField());

  ClickRow(1);
  EXPECT_EQ(window().characterBox()->currentIndex(), -1) << "a line without speaker";
}

TEST_F(EditorTest, ArrowKeysStepThroughTheListWithoutMarkingTheOrder) {
  Open();
  QWidget* anywhere = window().categoryNameField();
  // Up and Down work from any widget in the window, not only the list; Up at row 0 and Down at the
  // last row leave the selection where it is.
  Press(anywhere, Qt::Key_Up);
  EXPECT_EQ(lines().selectedRow(), 0);
  Press(anywhere, Qt::Key_Down);
  Press(anywhere, Qt::Key_Down);
  EXPECT_EQ(lines().selectedRow(), 2);
  EXPECT_EQ(window().sourceField()->text(), "Go!");
  Press(anywhere, Qt::Key_Down);
  EXPECT_EQ(lines().selectedRow(), 2);
  Press(anywhere, Qt::Key_Up);
  EXPECT_EQ(window().sourceField()->text(), "Wait...");
  EXPECT_FALSE(lines().orderChanged());

  lines().SelectRow(-1);
  Press(anywhere, Qt::Key_Down);
  EXPECT_EQ(lines().selectedRow(), 0);
}

// However the current row moves, the fields show its line, so a save never writes one line's
// texts into another.
TEST_F(EditorTest, TheFieldsFollowTheCurrentRowWhateverMovedIt) {
  struct Move {
    const char* name;
    std::function<void()> act;
    int row;
  };
  // In a table, Ctrl with Home and End goes to the first and last row.
  const auto keyInList = [this](Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
    window().lineList()->setFocus();
    QTest::keyClick(window().lineList(), key, modifiers);
  };
  // Each move changes the current row by some route other than a plain left click and names the
  // row it must end on; with three lines, Page Down and a typed E both end on row 2.
  const Move moves[] = {
      {"End", [&] { keyInList(Qt::Key_End, Qt::ControlModifier); }, 2},
      {"Page Down", [&] { keyInList(Qt::Key_PageDown); }, 2},
      {"a typed letter", [&] { keyInList(Qt::Key_E); }, 2},
      {"Home after End",
       [&] {
         keyInList(Qt::Key_End, Qt::ControlModifier);
         // Lets the view finish with the first key before the second arrives, so Home starts from
         // the last row.
         QCoreApplication::processEvents();
         keyInList(Qt::Key_Home, Qt::ControlModifier);
       },
       0},
      {"a right click",
       [this] {
         QTableView* list = window().lineList();
         const QRect cell = list->visualRect(model().index(1, LineListModel::kSource));
         QTest::mouseClick(list->viewport(), Qt::RightButton, {}, cell.center());
       },
       1},
  };
  const std::vector<StoredRow> before = {{"Hello", 1, "Ahoj.", 0, 1, 0},
                                         {"Wait", 2, "Počkej...", 1, 0, 0},
                                         {"Go", 7, "Jdi!\\nHned!", 2, 2, 0}};
  for (const Move& move : moves) {
    SCOPED_TRACE(move.name);
    Open();
    move.act();
    QCoreApplication::processEvents();
    ASSERT_EQ(lines().selectedRow(), move.row);
    EXPECT_EQ(window().sourceField()->text(), Shown()[static_cast<size_t>(move.row)].source);
    EXPECT_EQ(window().translationField()->text(),
              Shown()[static_cast<size_t>(move.row)].translation);

    // Saving must write the new translation into the current row only, so a field still showing an
    // older row would be caught here.
    window().translationField()->setText("Nový překlad");
    window().saveLineButton()->click();
    std::vector<StoredRow> expected = before;
    expected[static_cast<size_t>(move.row)].translation = "Nový překlad";
    // The box shows Eva's line with "EVA", the first name that matches in any letter case.
    if (move.row == 2) expected[2].character = 3;
    EXPECT_EQ(Stored(1), expected);
    EXPECT_TRUE(dialogs.unsavedQuestions.empty());
  }
}

TEST_F(EditorTest, ReturnSavesOnlyFromTheTwoEditFields) {
  Open();
  window().translationField()->setText("Nazdar.");
  // Return in a field other than the source and translation fields must save nothing; Return in
  // the source field then saves both fields.
  Press(window().categoryNameField(), Qt::Key_Return);
  EXPECT_EQ(Stored(1)[0].translation, "Ahoj.");
  Press(window().sourceField(), Qt::Key_Return);
  EXPECT_EQ(Stored(1)[0].translation, "Nazdar.");
  window().translationField()->setText("Čau.");
  Press(window().translationField(), Qt::Key_Enter);
  EXPECT_EQ(Stored(1)[0].translation, "Čau.");
}

struct SaveCase {
  const char* name;
  int row;
  QString source;
  QString translation;
  StoredRow stored;
  QString shownSource;
  bool warned;
};

TEST_F(EditorTest, SavingALineStoresItsKeyAndEndingAndWarnsAboutDuplicates) {
  // Each case edits one row and gives the row expected in the file and the text the list shows.
  // Saving trims surrounding blanks, keeps apostrophes, moves the end punctuation into the ending
  // number (here "..." gives 2, "!" 7, "?" 6, none 0) and keeps the full text in the list.
  const SaveCase cases[] = {
      {"blanks and dots go",
       0,
       "  Hi there...  ",
       " Ahoj ",
       {"Hi there", 2, "Ahoj", 0, 1, 0},
       "Hi there...",
       false},
      {"apostrophes stay",
       0,
       "Don't!",
       "Nech'to",
       {"Don't", 7, "Nech'to", 0, 1, 0},
       "Don't!",
       false},
      {"its own text is no duplicate",
       1,
       "Wait...",
       "Stůj",
       {"Wait", 2, "Stůj", 1, 0, 0},
       "Wait...",
       false},
      {"another line's text warns and saves",
       1,
       "Hello?",
       "Haló?",
       {"Hello", 6, "Haló?", 1, 0, 0},
       "Hello?",
       true},
      {"the text of another category does not warn",
       1,
       "Tree",
       "Strom",
       {"Tree", 0, "Strom", 1, 0, 0},
       "Tree",
       false},
  };
  for (const SaveCase& c : cases) {
    SCOPED_TRACE(c.name);
    Open();
    lines().SelectRow(c.row);
    lines().LoadSelectedLine();
    window().sourceField()->setText(c.source);
    window().translationField()->setText(c.translation);
    window().saveLineButton()->click();
    EXPECT_EQ(Stored(1)[static_cast<size_t>(c.row)], c.stored);
    EXPECT_EQ(Shown()[static_cast<size_t>(c.row)].source, c.shownSource);
    // A duplicate only warns: the line is saved anyway, the warning names the stored key, and the
    // focus returns to the translation field.
    ASSERT_EQ(dialogs.messages.size(), c.warned ? 1u : 0u);
    if (c.warned) {
      EXPECT_EQ(dialogs.messages[0].title, "Upozornění");
      EXPECT_TRUE(
          dialogs.messages[0].text.startsWith("Text už v této kategorii existuje: Hello\n\n"))
          << dialogs.messages[0].text.toStdString();
      EXPECT_EQ(window().focusWidget(), window().translationField());
    }
    EXPECT_TRUE(dialogs.errors.empty());
  }
}

// A category of thousands of lines lists at once: the list reads the texts of the rows it shows,
// and holds those of a bounded number of rows however far the translator scrolls.
TEST_F(EditorTest, ALongCategoryReadsTheTextsOfTheRowsShownAndHoldsABoundedNumber) {
  Open();
  // Three times as many lines as the model holds texts for, so scrolling to the end must drop rows
  // it read earlier.
  constexpr int kLines = 3 * LineListModel::kHeldRows;
  file->BeginBatch();
  for (int line = 1; line <= kLines; ++line) {
    // Lines go into the second category with positions 1 to kLines, odd line numbers ticked,
    // inside one batch that is committed before the list is opened.
    file->InsertLine(QStringLiteral("Line %1.").arg(line), QStringLiteral("Řádek %1.").arg(line),
                     line, 2, 0, line % 2);
  }
  ASSERT_TRUE(file->CommitBatch());
  window().categoryBox()->setCurrentIndex(1);
  QCoreApplication::processEvents();
  ASSERT_EQ(model().rowCount(), kLines + 1);
  // Just after opening, only texts around the visible rows have been read, at most two read
  // blocks.
  EXPECT_LE(model().heldTextRows(), 2 * LineListModel::kReadBlock);
  EXPECT_EQ(model().index(1, LineListModel::kSource).data().toString(), "Line 1.");

  window().lineList()->setFocus();
  QTest::keyClick(window().lineList(), Qt::Key_End, Qt::ControlModifier);
  QCoreApplication::processEvents();
  EXPECT_EQ(window().sourceField()->text(), QStringLiteral("Line %1.").arg(kLines));
  EXPECT_EQ(model().index(kLines, LineListModel::kTranslation).data().toString(),
            QStringLiteral("Řádek %1.").arg(kLines));
  EXPECT_EQ(model().index(kLines, 0).data(Qt::CheckStateRole).toInt(), Qt::Unchecked);

  const std::vector<ShownLine> shown = Shown();
  ASSERT_EQ(shown.size(), size_t(kLines) + 1);
  EXPECT_EQ(shown[2500], (ShownLine{"", "Line 2500.", "Řádek 2500.", false}));
  EXPECT_EQ(shown[2501].mark, true);
  EXPECT_LE(model().heldTextRows(), LineListModel::kHeldRows);

  // The order save writes every row, also those whose texts are no longer held.
  lines().MoveLine(LineEditing::Direction::kUp);
  ASSERT_TRUE(lines().SaveOrderAndState());
  const std::vector<StoredRow> stored = Stored(2);
  ASSERT_EQ(stored.size(), size_t(kLines) + 1);
  EXPECT_EQ(stored[size_t(kLines) - 1].source, QStringLiteral("Line %1").arg(kLines));
  EXPECT_EQ(stored[1].source, "Line 1");
  EXPECT_EQ(stored[1].mark, 1);
}

}  // namespace
