/*
 * Runs the whole application through its fixture to check how the editor run mode links the editor
 * window, the control window and the translation file. Each test builds a file with
 * MakeTranslation, optionally filling it through the callback, then calls StartApp and asserts
 * startStatus is 0 before it touches app. The tests drive widgets directly and read the outcome
 * from app, the stored settings, the translation file or the fixture's dialogs record, which also
 * gives scripted answers to the unsaved-edits question.
 */
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include "app/app_fixture.h"
#include "app/control_window.h"
#include "editor/debug_window.h"
#include "editor/editor.h"
#include "editor/editor_window.h"
#include "editor/line_editing.h"
#include "settings/settings.h"
#include "support/qt_printers.h"

namespace {

TEST_F(AppTest, EditorModeOpensTheEditorWithTheControlWindowBesideIt) {
  MakeTranslation("empty");
  StartApp(RunMode::Editor);
  ASSERT_EQ(startStatus, 0);
  ASSERT_NE(app->editor(), nullptr);
  EditorWindow& editor = app->editor()->window();
  EXPECT_TRUE(editor.isVisible());
  // 1170 is the editor window's fixed width, so the control window must sit 5 pixels right of the
  // editor's right edge, with the top edges level.
  EXPECT_EQ(app->controlWindow()->pos(), QPoint(editor.x() + 1170 + 5, editor.y()));
}

TEST_F(AppTest, OtherModesOpenNoEditor) {
  MakeTranslation("empty");
  StartApp(RunMode::Player);
  ASSERT_EQ(startStatus, 0);
  EXPECT_EQ(app->editor(), nullptr);
}

TEST_F(AppTest, ClosingTheEditorWindowEndsTheProgram) {
  MakeTranslation("empty");
  StartApp(RunMode::Editor);
  ASSERT_EQ(startStatus, 0);
  app->editor()->window().close();
  EXPECT_FALSE(app->editor()->window().isVisible());
  EXPECT_FALSE(app->controlWindow()->isVisible());
}

TEST_F(AppTest, TheEndSequenceStoresAChangedLineOrder) {
  MakeTranslation("empty", [](TranslationFile& file) {
    file.InsertCategory("Farma", 1);
    file.InsertLine("First", "", 0, 1, 0);
    file.InsertLine("Second", "", 1, 1, 0);
  });
  StartApp(RunMode::Editor);
  ASSERT_EQ(startStatus, 0);
  LineEditing& lines = app->editor()->lines();
  // Row 1 is "Second"; moving it up swaps the two lines only in the editor's list, and End must
  // write that order before the program stops.
  lines.SelectRow(1);
  lines.MoveLine(LineEditing::Direction::kUp);
  app->End();
  std::vector<QString> stored;
  for (const StoredLine& line : app->translationFile()->LinesInStoryOrder().rows) {
    stored.push_back(line.key);
  }
  EXPECT_EQ(stored, (std::vector<QString>{"Second", "First"}));
}

std::vector<QString> Entries(const QComboBox* box) {
  std::vector<QString> entries;
  for (int i = 0; i < box->count(); ++i) entries.push_back(box->itemText(i));
  return entries;
}

std::vector<QString> Rows(const QTreeWidget* list) {
  std::vector<QString> rows;
  for (int i = 0; i < list->topLevelItemCount(); ++i)
    rows.push_back(list->topLevelItem(i)->text(0));
  return rows;
}

// The control window's chapter list and the debug window follow the categories as they change,
// and the chapter chosen stays chosen.
TEST_F(AppTest, ChangedCategoriesReachTheChapterListAndTheDebugWindow) {
  MakeTranslation("empty", [](TranslationFile& file) {
    file.InsertCategory("A", 1);
    file.InsertCategory("B", 3);
    file.InsertLine("One", "", 0, 1, 0);
    file.InsertLine("Three", "", 0, 2, 0);
  });
  // chapterCombo 1 picks the second entry of the chapter list, "3" here, because categories A and
  // B carry chapters 1 and 3.
  Settings stored;
  stored.chapterCombo = 1;
  ASSERT_TRUE(SaveSettings(stored));
  StartApp(RunMode::Editor);
  ASSERT_EQ(startStatus, 0);
  QComboBox* chapters = app->controlWindow()->chapterList();
  ASSERT_EQ(chapters->currentText(), "3");
  EditorWindow& editor = app->editor()->window();
  editor.debugButton()->click();
  DebugWindow* debug = app->editor()->debugWindow();
  ASSERT_EQ(Rows(debug->list()), (std::vector<QString>{"Three"}));

  // The current category is A, so this moves A into chapter 3: the list collapses to one chapter
  // and the debug window shows the lines of both categories.
  editor.chapterField()->setText("3");
  editor.updateCategoryButton()->click();
  EXPECT_EQ(Entries(chapters), (std::vector<QString>{"3"}));
  EXPECT_EQ(Rows(debug->list()), (std::vector<QString>{"One", "Three"}));

  // The new category gets chapter 2, which is listed before 3; "3" must stay chosen and the stored
  // chapterCombo must still read 1.
  editor.addCategoryButton()->click();
  editor.chapterField()->setText("2");
  editor.updateCategoryButton()->click();
  EXPECT_EQ(Entries(chapters), (std::vector<QString>{"2", "3"}));
  EXPECT_EQ(chapters->currentText(), "3");
  EXPECT_EQ(LoadSettings().chapterCombo, 1);

  // Chapter 2 holds only the new, empty category, so the debug list goes empty.
  chapters->setCurrentIndex(0);
  EXPECT_TRUE(Rows(debug->list()).empty());
}

// Closing with unsaved edits asks first; staying keeps the program running.
TEST_F(AppTest, ClosingWithAnEditedLineAsksAndStayingKeepsTheProgramRunning) {
  MakeTranslation("empty", [](TranslationFile& file) {
    file.InsertCategory("Farma", 1);
    file.InsertLine("First", "Prvni", 0, 1, 0);
  });
  StartApp(RunMode::Editor);
  ASSERT_EQ(startStatus, 0);
  app->editor()->window().translationField()->setText("První");
  // Answers are used in order: the first close question gets kStay, the second kSave.
  dialogs.unsavedAnswers = {Dialogs::UnsavedEdits::kStay, Dialogs::UnsavedEdits::kSave};
  app->controlWindow()->close();
  EXPECT_FALSE(app->endRequested());
  app->editor()->window().close();
  EXPECT_TRUE(app->endRequested());
  EXPECT_EQ(dialogs.unsavedQuestions.size(), 2u);
  EXPECT_EQ(app->translationFile()->LinesInStoryOrder().rows[0].translation, "První");
}

}  // namespace
