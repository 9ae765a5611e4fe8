#include <QTest>

#include "app/app_fixture.h"
#include "app/control_window.h"
#include "editor/editor.h"
#include "editor/editor_window.h"
#include "editor/line_editing.h"

namespace {

TEST_F(AppTest, EditorModeOpensTheEditorWithTheControlWindowBesideIt) {
  MakeTranslation("empty");
  StartApp(RunMode::Editor);
  ASSERT_EQ(startStatus, 0);
  ASSERT_NE(app->editor(), nullptr);
  EditorWindow& editor = app->editor()->window();
  EXPECT_TRUE(editor.isVisible());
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
  lines.SelectRow(1);
  lines.MoveLine(LineEditing::Direction::kUp);
  app->End();
  std::vector<QString> stored;
  for (const StoredLine& line : app->translationFile()->LinesInStoryOrder().rows) {
    stored.push_back(line.key);
  }
  EXPECT_EQ(stored, (std::vector<QString>{"Second", "First"}));
}

}  // namespace
