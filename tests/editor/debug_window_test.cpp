/*
 * Tests the debug window. It lists the lines of the lookup's selected chapter in story order, and
 * marks the lines that lookups match while it is open. Exact matches get an orange background;
 * lines found only tolerantly get a blue one and a tooltip. Rows and Marked read the window's list
 * back as texts and background flags. ChapterFile adds a second chapter-1 category, so the order
 * across categories is checked too.
 */
#include "editor/debug_window.h"

#include "editor/editor_fixture.h"
#include "support/qt_printers.h"

namespace {

// The background of exactly matched rows. Marked compares colours for equality, so all three
// components must match.
const QColor kOrange(255, 225, 200);

std::vector<QString> Rows(const QTreeWidget* list) {
  std::vector<QString> rows;
  for (int i = 0; i < list->topLevelItemCount(); ++i)
    rows.push_back(list->topLevelItem(i)->text(0));
  return rows;
}

std::vector<bool> Marked(const QTreeWidget* list, const QColor& colour = kOrange) {
  std::vector<bool> marked;
  for (int i = 0; i < list->topLevelItemCount(); ++i) {
    marked.push_back(list->topLevelItem(i)->background(0).color() == colour);
  }
  return marked;
}

// Chapter 1 holds two categories; the lines of the second come after those of the first.
FileContents ChapterFile() {
  FileContents contents = EditorFile();
  contents.categories.push_back({"Pole", 1});
  // Category 3's lines: an empty line at position 0 spoken by Jana, and Field at position 1 with
  // no speaker.
  contents.lines.push_back({"", "", 0, 3, 1});
  contents.lines.push_back({"Field", "Pole", 1, 3, 0});
  return contents;
}

TEST_F(EditorTest, TheDebugWindowListsTheChosenChapterInStoryOrder) {
  Open(ChapterFile());
  lookup->SetSelectedChapter(1);
  window().debugButton()->click();
  DebugWindow* debug = editor->debugWindow();
  ASSERT_NE(debug, nullptr);
  EXPECT_EQ(debug->size(), QSize(410, 760));
  EXPECT_EQ(debug->windowTitle(), "Debug");
  // Category 1's lines come first by position, then category 3's. Les, in chapter 2, is left out,
  // and a speaker is put before the text where the row shows one.
  EXPECT_EQ(Rows(debug->list()),
            (std::vector<QString>{"Jana: Hello.", "Wait...", "Eva: Go!", "", "Field"}));
  // Qt::UserRole holds the line's id, and Field is the sixth line stored.
  EXPECT_EQ(debug->list()->topLevelItem(4)->data(0, Qt::UserRole).toLongLong(), 6);
  EXPECT_EQ(debug->list()->currentItem(), debug->list()->topLevelItem(0));

  // Chapter 7 has no category, so reopening lists nothing.
  lookup->SetSelectedChapter(7);
  window().debugButton()->click();
  EXPECT_TRUE(Rows(editor->debugWindow()->list()).empty());
}

TEST_F(EditorTest, LinesTheLookupMatchesAreMarkedWhileTheWindowIsOpen) {
  Open(ChapterFile());
  lookup->SetSelectedChapter(1);
  lookup->LookupTranslation("Wait...");  // before the window opens: not marked
  window().debugButton()->click();
  QTreeWidget* list = editor->debugWindow()->list();
  lookup->LookupTranslation("Field");
  lookup->LookupTranslation("Field");
  lookup->LookupTranslation("Tree");  // another chapter
  // Only Field is marked. Wait... was looked up before the window opened, Tree is in chapter 2 and
  // not listed, and two lookups of Field still give one mark.
  EXPECT_EQ(Marked(list), (std::vector<bool>{false, false, false, false, true}));

  // Reopening starts without marks.
  window().debugButton()->click();
  EXPECT_EQ(Marked(editor->debugWindow()->list()), std::vector<bool>(5, false));

  editor->debugWindow()->close();
  // The closed window goes away only through a deferred delete, so posted deletions are run before
  // checking that none is left.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(editor->debugWindow(), nullptr);
  lookup->LookupTranslation("Field");  // nothing left to mark, and nothing breaks
}

// Lines only tolerant matching finds are the ones the OCR misreads: they keep a mark of their own,
// also when they are read right later.
TEST_F(EditorTest, LinesFoundOnlyTolerantlyAreMarkedApart) {
  Open(ChapterFile());
  lookup->SetSelectedChapter(1);
  lookup->SetTolerant(true);
  window().debugButton()->click();
  QTreeWidget* list = editor->debugWindow()->list();
  // The digit 1 in place of an l is found only tolerantly. Hello. then marks row 0 orange, while
  // Field, looked up exactly afterwards, keeps its blue mark.
  ASSERT_EQ(lookup->LookupTranslation("Fie1d"), "Pole");
  lookup->LookupTranslation("Hello.");
  lookup->LookupTranslation("Field");
  const QColor blue(200, 225, 255);
  EXPECT_EQ(Marked(list, blue), (std::vector<bool>{false, false, false, false, true}));
  EXPECT_EQ(Marked(list), (std::vector<bool>{true, false, false, false, false}));
  EXPECT_EQ(list->topLevelItem(4)->toolTip(0), texts.uiText(UiText::kFoundApproximately));
  EXPECT_TRUE(list->topLevelItem(0)->toolTip(0).isEmpty());
}

}  // namespace
