#include <QTest>

#include "app/app_fixture.h"
#include "app/control_window.h"
#include "editor/editor.h"
#include "editor/editor_window.h"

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

}  // namespace
