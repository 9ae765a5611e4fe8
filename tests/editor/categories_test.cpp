/*
 * Tests the editor's category box. One test parses a category's name out of its entry, which reads
 * chapter, underscore, id, colon and name, as "2_2: Les". The others choose, add, rename and
 * rechapter categories through the window's widgets, then check both the box's entries and the
 * file's stored rows. Unless a test passes its own contents, the fixture file holds Farma in
 * chapter 1 and Les in chapter 2. Errors are seen through the recording dialogs, which keep each
 * dialog's title and text.
 */
#include "editor/categories.h"

#include "editor/editor_fixture.h"

namespace {

// Only the first colon splits, so a name may hold colons itself, and the space after the colon is
// dropped. No colon, or nothing after it, gives an empty name.
TEST(CategoryNameTest, IsEverythingAfterTheFirstColonAndItsBlank) {
  const std::pair<QString, QString> cases[] = {
      {"1_3: Farma", "Farma"},
      {"1_3: Farma: noc", "Farma: noc"},
      {"no colon", ""},
      {"1_3:", ""},
  };
  for (const auto& [entry, name] : cases)
    EXPECT_EQ(CategoryNameFromEntry(entry), name) << entry.toStdString();
}

// Index 1 is Les, whose only line in the fixture is Tree, spoken by EVA.
TEST_F(EditorTest, ChoosingACategoryListsItsLinesAndShowsItsNameAndChapter) {
  Open();
  ChooseCategory(1);
  EXPECT_EQ(Shown(), (std::vector<ShownLine>{{"EVA", "Tree", "Strom", false}}));
  EXPECT_EQ(window().categoryNameField()->text(), "Les");
  EXPECT_EQ(window().chapterField()->text(), "2");
  EXPECT_EQ(window().sourceField()->text(), "Tree");
}

// The new category is chosen at once, so that typing a name renames it, not the one before.
TEST_F(EditorTest, AnAddedCategoryIsAppendedInChapterOneAndChosen) {
  Open();
  ChooseCategory(1);
  window().categoryNameField()->setText("typed");
  // The name typed before adding is not used. The new entry gets a generated name followed by a
  // number from 0 to 10000, as the pattern allows.
  window().addCategoryButton()->click();
  const std::vector<QString> entries = ItemTexts(window().categoryBox());
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_TRUE(QRegularExpression("^1_3: ___nová kategorie ([0-9]|[1-9][0-9]{1,3}|10000)$")
                  .match(entries[2])
                  .hasMatch())
      << entries[2].toStdString();
  // The new category is the third entry, with id 3, and it starts in chapter 1 with no lines.
  EXPECT_EQ(window().categoryBox()->currentIndex(), 2);
  EXPECT_EQ(editor->CurrentCategoryId(), 3);
  EXPECT_EQ(window().categoryNameField()->text(), CategoryNameFromEntry(entries[2]));
  EXPECT_EQ(window().chapterField()->text(), "1");
  EXPECT_TRUE(Shown().empty());

  // Because category 3 is current, only its entry changes, while Farma and Les keep their names.
  window().categoryNameField()->setText("Sklep");
  window().updateCategoryButton()->click();
  EXPECT_EQ(ItemTexts(window().categoryBox()),
            (std::vector<QString>{"1_1: Farma", "2_2: Les", "1_3: Sklep"}));
}

TEST_F(EditorTest, GeneratedNamesWithAnApostropheAreStored) {
  // Language entries 83 and 84 give the generated category and character names an apostrophe. The
  // absence of error dialogs shows they were stored.
  workDir.WriteFile("data/lang/language_xx.txt", "83 = new cat'egory\r\n84 = new char'acter\r\n");
  texts.Load(LanguageTable::FilePath("xx"));
  Open();
  window().addCategoryButton()->click();
  window().addCharacterButton()->click();
  EXPECT_TRUE(dialogs.errors.empty());
  EXPECT_TRUE(window().categoryBox()->itemText(2).startsWith("1_3: new cat'egory "));
  // Index 4 follows the empty entry and the three fixture characters.
  EXPECT_EQ(window().characterBox()->findText("new char'acter", Qt::MatchStartsWith), 4);
}

TEST_F(EditorTest, UpdatingACategoryStoresNameAndChapterAndRelistsIt) {
  Open();
  // The name's colon and apostrophe are stored as typed. The entry is relisted as "2_1", so the
  // chapter changes while the id stays 1.
  window().categoryNameField()->setText("Farma: it's night");
  window().chapterField()->setText("2");
  window().updateCategoryButton()->click();
  EXPECT_EQ(ItemTexts(window().categoryBox()),
            (std::vector<QString>{"2_1: Farma: it's night", "2_2: Les"}));
  EXPECT_EQ(window().categoryBox()->currentIndex(), 0);
  EXPECT_EQ(file->Categories().rows[0].name, "Farma: it's night");
  // Choosing Les and then Farma again reloads the name from the file, not from what the field last
  // held.
  ChooseCategory(1);
  ChooseCategory(0);
  EXPECT_EQ(window().categoryNameField()->text(), "Farma: it's night");
}

TEST_F(EditorTest, AnEmptyChapterIsRefusedAndNothingIsWritten) {
  Open();
  window().categoryNameField()->setText("Renamed");
  window().chapterField()->setText("");
  window().updateCategoryButton()->click();
  ASSERT_EQ(dialogs.errors.size(), 1u);
  EXPECT_EQ(dialogs.errors[0].title, "Chyba");
  EXPECT_EQ(dialogs.errors[0].text, "Chybí číslo kapitoly.");
  // The refusal also drops the name typed in the same update, so Farma is kept.
  EXPECT_EQ(file->Categories().rows[0].name, "Farma");
  EXPECT_EQ(window().categoryBox()->itemText(0), "1_1: Farma");
}

TEST_F(EditorTest, AChapterBeyond32BitsIsRefusedRatherThanCut) {
  Open();
  // 4294967297 is 2^32 + 1, so cut to 32 bits it would become 1, the chapter already stored. The
  // error text is therefore what tells refusal apart from cutting.
  window().chapterField()->setText("4294967297");
  window().updateCategoryButton()->click();
  ASSERT_EQ(dialogs.errors.size(), 1u);
  EXPECT_EQ(dialogs.errors[0].text,
            QString::fromUtf8("Kapitola: číslo 4294967297 leží mimo rozsah -2147483648 až "
                              "2147483647. Nic nebylo uloženo."));
  EXPECT_EQ(file->Categories().rows[0].chapter, 1);
}

// Lines need a category: without one they would belong to no list and never be found.
TEST_F(EditorTest, AFileWithoutCategoriesShowsNothingToEditAndTakesNoLine) {
  // Opens contents with no categories, one character and no lines.
  Open({{}, {"Jana"}, {}});
  EXPECT_EQ(window().categoryBox()->count(), 0);
  // -1 stands for no current category.
  EXPECT_EQ(editor->CurrentCategoryId(), -1);
  EXPECT_EQ(window().categoryNameField()->text(), "");
  EXPECT_EQ(window().chapterField()->text(), "");
  EXPECT_TRUE(Shown().empty());
  EXPECT_TRUE(dialogs.errors.empty());

  window().addLineButton()->click();
  ASSERT_EQ(dialogs.errors.size(), 1u);
  EXPECT_EQ(dialogs.errors[0].text,
            QString::fromUtf8("Soubor zatím nemá žádnou kategorii. Nejdřív ji přidejte tlačítkem "
                              "+ v rámečku Kategorie a kapitoly."));
  EXPECT_TRUE(Shown().empty());
  // No line was written under the no-category id either.
  EXPECT_TRUE(Stored(-1).empty());
}

TEST_F(EditorTest, TheFirstCategoryOfAFileIsChosenOnceAdded) {
  // Opens an empty file, then adds a category, which gets id 1 and chapter 1. A line can then be
  // added straight away without any error.
  Open({{}, {}, {}});
  window().addCategoryButton()->click();
  EXPECT_EQ(editor->CurrentCategoryId(), 1);
  EXPECT_EQ(window().chapterField()->text(), "1");
  window().addLineButton()->click();
  EXPECT_EQ(Stored(1).size(), 1u);
  EXPECT_TRUE(dialogs.errors.empty());
}

TEST_F(EditorTest, TheChapterFieldTakesDigitsOnly) {
  Open();
  window().chapterField()->clear();
  // Each character is typed as a key press, and the field drops 'a' and '-', so "1a-2" becomes
  // "12" and a negative chapter cannot be typed.
  QTest::keyClicks(window().chapterField(), "1a-2");
  EXPECT_EQ(window().chapterField()->text(), "12");
}

}  // namespace
