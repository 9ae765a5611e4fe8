/*
 * Tests the character box, the character list and the favourites list. It covers their contents
 * and order, picking a speaker from a list, adding and renaming characters, and the favourites'
 * add, remove and clear buttons. Clicks go to the widgets' viewports as a user's would, and names
 * and speakers are read back from the file's database. In the fixture, Jana, Eva and EVA have ids
 * 1, 2 and 3.
 */
#include "editor/editor_fixture.h"
#include "support/qt_printers.h"

namespace {

// Clicks the centre of the row's visual rectangle, so selection and click handling run as they do
// for a user. If the row is missing, the fatal assertion returns from this helper only.
void ClickItem(QTreeWidget* list, int row) {
  QTreeWidgetItem* item = list->topLevelItem(row);
  ASSERT_NE(item, nullptr);
  const QRect rect = list->visualItemRect(item);
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
}

// Reads column a of row rowid in table a, which is where the tests below find a character's name.
QString CharacterName(TranslationFile& file, qint64 rowid) {
  Statement statement = file.database().Prepare("SELECT a FROM a WHERE rowid=?");
  statement.Bind(1, rowid);
  statement.Next();
  return statement.Text(0);
}

TEST_F(EditorTest, TheBoxAndTheListHoldTheEmptyEntryAndTheCharactersByName) {
  Open();
  // The empty entry comes first, then the names, with "EVA" before "Eva".
  EXPECT_EQ(ItemTexts(window().characterBox()), (std::vector<QString>{"", "EVA", "Eva", "Jana"}));
  QTreeWidget* list = window().characterList();
  ASSERT_EQ(list->topLevelItemCount(), 4);
  EXPECT_EQ(list->topLevelItem(1)->text(0), "EVA");
  // Each list item carries the character's id in Qt::UserRole, and EVA's is 3.
  EXPECT_EQ(list->topLevelItem(1)->data(0, Qt::UserRole).toLongLong(), 3);
}

TEST_F(EditorTest, PickingACharacterSetsTheSpeakerAndReturnSavesIt) {
  Open();
  ClickItem(window().characterList(), 2);
  EXPECT_EQ(window().characterBox()->currentText(), "Eva");
  EXPECT_EQ(window().characterNameField()->text(), "Eva");
  EXPECT_EQ(window().focusWidget(), window().translationField());
  QTest::keyClick(window().translationField(), Qt::Key_Return);
  EXPECT_EQ(Stored(1)[0].character, 2);
  EXPECT_EQ(Shown()[0].speaker, "Eva");
}

TEST_F(EditorTest, AnAddedCharacterIsListedByNameAndTheSpeakerStaysChosen) {
  Open();
  window().addCharacterButton()->click();
  const std::vector<QString> names = ItemTexts(window().characterBox());
  // Five entries: the empty one, the three fixture characters and the new one.
  ASSERT_EQ(names.size(), 5u);
  // "_" sorts after the letters in the database's text order.
  EXPECT_TRUE(QRegularExpression("^___nový [0-9]+$").match(names[4]).hasMatch())
      << names[4].toStdString();
  EXPECT_EQ(window().characterList()->topLevelItem(4)->text(0), names[4]);
  // The current line's speaker is still chosen, so saving keeps it.
  EXPECT_EQ(window().characterBox()->currentText(), "Jana");
  window().saveLineButton()->click();
  // The first line keeps Jana, id 1, after saving.
  EXPECT_EQ(Stored(1)[0].character, 1);
}

TEST_F(EditorTest, RenamingChangesTheCharacterChosenInTheBox) {
  Open();
  // Picked from the list.
  ClickItem(window().characterList(), 1);
  window().characterNameField()->setText("Eve's twin");
  window().renameCharacterButton()->click();
  EXPECT_EQ(CharacterName(*file, 3), "Eve's twin");
  EXPECT_EQ(window().characterBox()->currentText(), "Eve's twin");

  // The speaker of a line loaded afterwards.
  lines().SelectRow(0);
  lines().LoadSelectedLine();
  window().characterNameField()->setText("Johanna");
  window().renameCharacterButton()->click();
  EXPECT_EQ(CharacterName(*file, 1), "Johanna");

  // No speaker: nothing to rename.
  lines().SelectRow(1);
  lines().LoadSelectedLine();
  window().characterNameField()->setText("Nobody");
  window().renameCharacterButton()->click();
  EXPECT_EQ(ItemTexts(window().characterBox()),
            (std::vector<QString>{"", "Eva", "Eve's twin", "Johanna"}));
  EXPECT_TRUE(dialogs.errors.empty());
}

TEST_F(EditorTest, FavouritesCopyRemoveAndClearAndPickByTheirId) {
  Open();
  QTreeWidget* all = window().characterList();
  QTreeWidget* favourites = window().favouritesList();
  window().addFavouriteButton()->click();
  EXPECT_EQ(favourites->topLevelItemCount(), 0) << "nothing selected";

  // Rows 3, 3 and 0 are Jana twice and the empty entry. The duplicate is kept, giving three
  // favourites.
  for (int row : {3, 3, 0}) {
    ClickItem(all, row);
    window().addFavouriteButton()->click();
  }
  ASSERT_EQ(favourites->topLevelItemCount(), 3);
  EXPECT_EQ(favourites->topLevelItem(0)->text(0), "Jana");
  EXPECT_EQ(favourites->topLevelItem(2)->text(0), "");

  // Each Jana favourite picks Jana, and the empty favourite resets the box to index 0 between
  // them.
  for (int row : {0, 1}) {
    ClickItem(favourites, row);
    EXPECT_EQ(window().characterBox()->currentText(), "Jana");
    ClickItem(favourites, 2);
    EXPECT_EQ(window().characterBox()->currentIndex(), 0) << "the empty entry clears the speaker";
  }

  ClickItem(favourites, 0);
  window().removeFavouriteButton()->click();
  EXPECT_EQ(favourites->topLevelItemCount(), 2);
  window().clearFavouritesButton()->click();
  EXPECT_EQ(favourites->topLevelItemCount(), 0);
  // After clearing, pressing remove on an empty list is expected to do nothing.
  window().removeFavouriteButton()->click();
}

}  // namespace
