/*
 * Tests of the translation settings window opened from the editor. A configuration saved there
 * must become the control window's active one at once. While the window is open, its own save and
 * any other settings write must carry its DeepL language choices into both the settings file and
 * the running settings.
 */
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "app/app_fixture.h"
#include "app/control_window.h"
#include "app/live_translation.h"
#include "editor/editor.h"
#include "editor/editor_window.h"
#include "info/config_panel.h"
#include "info/translation_settings_window.h"
#include "overlay/overlay_window.h"
#include "support/qt_printers.h"

namespace {

TEST_F(AppTest, TheEditorOpensOneSettingsWindowWhoseSavedConfigurationIsActiveAtOnce) {
  MakeTranslation("empty", [](TranslationFile& file) {
    file.InsertConfig("a", Config1080(650));
    file.InsertConfig("b", Config1080(100));
  });
  StartApp(RunMode::Editor);
  ASSERT_EQ(startStatus, 0);
  EditorWindow& editor = app->editor()->window();
  QTest::mouseClick(editor.settingsButton(), Qt::LeftButton);
  TranslationSettingsWindow* window = app->translationSettings();
  ASSERT_TRUE(window);
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(window->parentWidget(), &editor);
  QTest::mouseClick(editor.settingsButton(), Qt::LeftButton);
  EXPECT_EQ(app->translationSettings(), window);

  ConfigPanel& panel = *window->configPanel();
  ASSERT_EQ(panel.list()->currentItem()->text(), "a");
  panel.nameField()->setText("a upravená");
  // Value field 5 takes 700, which the live overlay then uses as its y. Saving under a new name
  // renames the entry in the control window's list.
  panel.valueFields()[5]->setText("700");
  QTest::mouseClick(panel.saveButton(), Qt::LeftButton);

  EXPECT_EQ(app->controlWindow()->configList()->currentText(), "a upravená");
  // The idle overlay gives way to the editor's windows; translating, it stands at the new place.
  ASSERT_TRUE(app->live()->StartLive());
  // On the first monitor the 1000-pixel-wide overlay is centred at 960 - 500 = 460, at the saved y
  // of 700.
  EXPECT_EQ(app->overlay()->pos(), QPoint(960 - 500, 700));
  EXPECT_TRUE(dialogs.errors.empty());
}

TEST_F(AppTest, SettingsWritesTakeTheDeeplFieldsWhileTheWindowIsOpen) {
  MakeTranslation("empty", [](TranslationFile& file) { file.InsertConfig("a", Config1080(650)); });
  Settings stored;
  stored.deeplFrom = "EN";
  stored.deeplTo = "CS";
  ASSERT_TRUE(SaveSettings(stored));
  StartApp(RunMode::Editor);
  ASSERT_EQ(startStatus, 0);
  TranslationSettingsWindow* window = app->OpenTranslationSettings(&app->editor()->window());
  DeeplFields& deepl = *window->deeplFields();
  EXPECT_EQ(deepl.sourceList()->currentText(), "EN");
  EXPECT_EQ(deepl.targetList()->currentText(), "CS");

  deepl.targetList()->setCurrentText("EN-GB");
  QTest::mouseClick(deepl.saveButton(), Qt::LeftButton);
  EXPECT_EQ(LoadSettings().deeplTo, "EN-GB");
  EXPECT_EQ(app->settings().deeplTo, "EN-GB");

  // Any other write while the window is open takes them too.
  deepl.sourceList()->setCurrentText("DE");
  // The monitor change writes the settings, and that write takes the source DE from the open
  // window although it was never saved there.
  app->controlWindow()->monitorList()->setCurrentIndex(1);
  EXPECT_EQ(LoadSettings().deeplFrom, "DE");
  EXPECT_EQ(LoadSettings().monitorCombo, 1);
}

}  // namespace
