/*
 * Each test runs once per Trouble kind: locked, read-only, disk full and deleted. It builds
 * tr/empty.tr, has TroubleFolder prepare the file before the editor opens it, starts the editor
 * and makes a change, then calls Strike so that the file fails before the write. Each test expects
 * exactly one error box and the user's work still on screen. For a lock alone, it then releases
 * the lock and repeats the action, which must now be stored.
 */
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "app/app_fixture.h"
#include "app/control_window.h"
#include "editor/editor.h"
#include "editor/editor_window.h"
#include "editor/line_editing.h"
#include "editor/line_list_model.h"
#include "info/config_panel.h"
#include "info/translation_settings_window.h"
#include "support/file_trouble.h"

namespace {

// The editor over tr/empty.tr while the file turns against it. Every write the user starts
// then fails with one box, and what the user did stays on screen to be tried again.
class FailedSaveTest : public AppTest, public ::testing::WithParamInterface<Trouble> {
 protected:
  // Relative to the working folder, in which the fixture's folder is built over "tr".
  static constexpr char kPath[] = "tr/empty.tr";

  // Two categories (lines A, B, C in the first), two configurations, a title.
  void StartEditorInTrouble() {
    MakeTranslation("empty", [](TranslationFile& file) {
      // The first category inserted is later read as category 1 in StoredSources.
      const qint64 first = file.InsertCategory("first", 1);
      file.InsertCategory("second", 1);
      // Lines A, B and C take story places 0, 1 and 2 in the first category.
      for (int i = 0; i < 3; ++i) file.InsertLine(QString(QChar('A' + i)), "", i, first, 0);
      file.InsertConfig("a", Config1080(650));
      file.InsertConfig("b", Config1080(100));
      InfoRecord record;
      record.title = "Old title";
      // The title is later looked for in the control window's caption.
      ASSERT_TRUE(file.SaveInfoTexts(record));
    });
    // Skipped when the trouble cannot be prepared before opening or when writes do not all fail
    // with it, so no test passes on a file that still accepts writes.
    if (!folder.PrepareBeforeOpen(GetParam(), kPath) || !folder.EveryWriteFails(GetParam())) {
      GTEST_SKIP() << "this machine cannot make the file " << TroubleName(GetParam());
    }
    StartApp(RunMode::Editor);
    ASSERT_EQ(startStatus, 0);
    ASSERT_TRUE(dialogs.errors.empty());
  }

  // Passes the application's open database so the trouble reaches the connection the editor
  // already holds.
  void Strike() { folder.Strike(GetParam(), kPath, app->translationFile()->database()); }

  // The one box of the failed action, naming a deleted file as such.
  void ExpectOneBox() {
    ASSERT_EQ(dialogs.errors.size(), 1u);
    // Only a box for a deleted file may contain the Czech word "smazán"; the other troubles must
    // not word their box as a deletion.
    const bool namesDeletion = dialogs.errors[0].text.contains(QString::fromUtf8("smazán"));
    EXPECT_EQ(namesDeletion, GetParam() == Trouble::kDeleted)
        << dialogs.errors[0].text.toStdString();
    // Cleared so the next action's box is counted from zero.
    dialogs.errors.clear();
  }

  // What another program reading the file finds, unless the file is gone.
  std::optional<std::vector<QString>> StoredSources() {
    // A deleted file has nothing to read.
    if (GetParam() == Trouble::kDeleted) return std::nullopt;
    // The lock is released first so the reader is not kept out by it.
    folder.ReleaseLock();
    QString error;
    auto reader = TranslationFile::OpenReadOnly(kPath, &error);
    if (!reader) return std::nullopt;
    std::vector<qint64> rowids;
    // Reads the row ids of category 1 in place order, then fetches their lines by id, so the
    // sources come out in stored order.
    for (const LinePlace& place : reader->PlacesOfCategory(1).rows) rowids.push_back(place.rowid);
    std::vector<QString> sources;
    for (const EditorLine& line : reader->LinesById(rowids).rows) sources.push_back(line.source);
    return sources;
  }

  std::vector<QString> Shown() {
    std::vector<QString> shown;
    // Reads what the editor's list model shows, in row order.
    for (const LineRow& row : app->editor()->window().lineModel()->rows()) {
      shown.push_back(row.source);
    }
    return shown;
  }

  TroubleFolder folder{workDir.filePath("tr")};
};

TEST_P(FailedSaveTest, AReorderThatCannotBeStoredStaysInTheListOnACategorySwitch) {
  StartEditorInTrouble();
  EditorWindow& window = app->editor()->window();
  // Moving C up gives A, C, B in the list; the order is stored only when the category changes, so
  // the write comes after the Strike.
  app->editor()->lines().SelectRow(2);
  QTest::mouseClick(window.moveUpButton(), Qt::LeftButton);
  Strike();

  // Leaving the category tries to store the order; on failure the box stays on category 0 and the
  // order stays marked as changed.
  window.categoryBox()->setCurrentIndex(1);
  ExpectOneBox();
  EXPECT_EQ(Shown(), (std::vector<QString>{"A", "C", "B"}));
  EXPECT_EQ(window.categoryBox()->currentIndex(), 0);
  EXPECT_TRUE(app->editor()->lines().orderChanged());
  EXPECT_TRUE(window.saveStateButton()->isEnabled());
  if (GetParam() != Trouble::kLocked) return;

  // Once the other program lets go, the same switch stores the order.
  folder.ReleaseLock();
  // The same switch is repeated with the lock gone and must store the order without a box.
  window.categoryBox()->setCurrentIndex(1);
  EXPECT_TRUE(dialogs.errors.empty());
  EXPECT_EQ(StoredSources(), (std::vector<QString>{"A", "C", "B"}));
}

TEST_P(FailedSaveTest, AnEditSavedOnLeavingItsLineThatCannotBeStoredStaysOnScreen) {
  StartEditorInTrouble();
  EditorWindow& window = app->editor()->window();
  // An edit to row 0 that is not yet stored; leaving the line asks whether to save it.
  window.translationField()->setText("Nazdar");
  Strike();

  // The recorded dialogs answer the unsaved-edits question with Save.
  dialogs.unsavedAnswers = {Dialogs::UnsavedEdits::kSave};
  window.categoryBox()->setCurrentIndex(1);
  ExpectOneBox();
  // The failed save keeps the category and both fields as the user left them.
  EXPECT_EQ(window.categoryBox()->currentIndex(), 0);
  EXPECT_EQ(window.sourceField()->text(), "A");
  EXPECT_EQ(window.translationField()->text(), "Nazdar");
  if (GetParam() != Trouble::kLocked) return;

  // Once the other program lets go, the same answer stores the edit and the switch goes ahead.
  folder.ReleaseLock();
  dialogs.unsavedAnswers = {Dialogs::UnsavedEdits::kSave};
  window.categoryBox()->setCurrentIndex(1);
  EXPECT_TRUE(dialogs.errors.empty());
  EXPECT_EQ(window.categoryBox()->currentIndex(), 1);
  // With the lock released, the edit reaches row 0 of the stored lines.
  EXPECT_EQ(app->translationFile()->LinesInStoryOrder().rows[0].translation, "Nazdar");
}

TEST_P(FailedSaveTest, AConfigurationThatCannotBeSavedKeepsBothListsAndTheTypedValues) {
  StartEditorInTrouble();
  TranslationSettingsWindow* window = app->OpenTranslationSettings(&app->editor()->window());
  ConfigPanel& panel = *window->configPanel();
  // Selects configuration b, renames it and changes value field 5, all before the Strike.
  panel.list()->setCurrentRow(1);
  panel.nameField()->setText("b renamed");
  panel.valueFields()[5]->setText("700");
  Strike();

  QTest::mouseClick(panel.saveButton(), Qt::LeftButton);
  ExpectOneBox();
  ASSERT_EQ(panel.list()->count(), 2);
  // Both the settings list and the control window's list keep the stored name "b" after the failed
  // save.
  EXPECT_EQ(panel.list()->item(1)->text(), "b");
  // The selection and the typed values stay, so the user can save again.
  EXPECT_EQ(panel.list()->currentRow(), 1);
  EXPECT_EQ(panel.nameField()->text(), "b renamed");
  EXPECT_EQ(panel.valueFields()[5]->text(), "700");
  QComboBox* controlList = app->controlWindow()->configList();
  ASSERT_EQ(controlList->count(), 2);
  EXPECT_EQ(controlList->itemText(1), "b");

  // Adding one fails the same way and changes nothing either.
  QTest::mouseClick(panel.addButton(), Qt::LeftButton);
  ExpectOneBox();
  // The failed add leaves the list at two entries.
  EXPECT_EQ(panel.list()->count(), 2);
  if (GetParam() != Trouble::kLocked) return;

  folder.ReleaseLock();
  QTest::mouseClick(panel.saveButton(), Qt::LeftButton);
  EXPECT_TRUE(dialogs.errors.empty());
  EXPECT_EQ(panel.list()->item(1)->text(), "b renamed");
  // After the lock is released, the renamed configuration appears in both lists.
  EXPECT_EQ(controlList->itemText(1), "b renamed");
}

TEST_P(FailedSaveTest, TheControlWindowNamesTheNewTitleOnlyOnceItIsStored) {
  StartEditorInTrouble();
  const QString oldCaption = app->controlWindow()->windowTitle();
  ASSERT_TRUE(oldCaption.contains("Old title")) << oldCaption.toStdString();
  TranslationSettingsWindow* window = app->OpenTranslationSettings(&app->editor()->window());
  window->titleField()->setText("New title");
  Strike();

  QTest::mouseClick(window->saveButton(), Qt::LeftButton);
  ExpectOneBox();
  // A failed save leaves the caption with the stored title while the field keeps the new one.
  EXPECT_EQ(app->controlWindow()->windowTitle(), oldCaption);
  EXPECT_EQ(window->titleField()->text(), "New title");
  if (GetParam() != Trouble::kLocked) return;

  folder.ReleaseLock();
  QTest::mouseClick(window->saveButton(), Qt::LeftButton);
  EXPECT_TRUE(dialogs.errors.empty());
  EXPECT_TRUE(app->controlWindow()->windowTitle().contains("New title"));
}

TEST_P(FailedSaveTest, ClosingWithAnOrderThatCannotBeStoredAsksOnceAndStaysOnNo) {
  StartEditorInTrouble();
  app->editor()->lines().SelectRow(2);
  QTest::mouseClick(app->editor()->window().moveUpButton(), Qt::LeftButton);
  Strike();

  // The recorded dialogs answer the question asked on ending with No.
  dialogs.yesNoAnswers = {false};
  app->EndAsked();
  ASSERT_EQ(dialogs.questions.size(), 1u);
  EXPECT_TRUE(dialogs.errors.empty());
  // No keeps the program running with the unsaved order on screen; no error box is shown.
  EXPECT_FALSE(app->endRequested());
  EXPECT_EQ(Shown(), (std::vector<QString>{"A", "C", "B"}));

  // Yes gives the order up: the program ends without a further box, and says nothing more.
  dialogs.yesNoAnswers = {true};
  app->EndAsked();
  EXPECT_TRUE(app->endRequested());
  // Giving up the order still ends with exit status 0, and only the second question is added.
  EXPECT_EQ(app->exitStatus(), 0);
  EXPECT_EQ(dialogs.questions.size(), 2u);
  EXPECT_TRUE(dialogs.errors.empty());
}

INSTANTIATE_TEST_SUITE_P(Troubles, FailedSaveTest,
                         ::testing::Values(Trouble::kLocked, Trouble::kReadOnly, Trouble::kDiskFull,
                                           Trouble::kDeleted),
                         [](const auto& info) { return TroubleName(info.param); });

}  // namespace
