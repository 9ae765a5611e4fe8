/*
 * Tests ConfigFromFields, which parses the configuration values, and ConfigPanel, which lists the
 * configurations stored in a translation file. The panel shows the selected configuration in a
 * name field, eleven value fields and a block of style fields, and writes through the add, save
 * and delete buttons. The panel reads and writes through TranslationFile. It asks questions and
 * reports errors through RecordingDialogs, and emits configsChanged after a successful add or
 * save. ListConfigsForEditing fills the list from the file and selects the first row, and every
 * test calls it before using the buttons.
 */
#include "info/config_panel.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <memory>

#include "info/style_fields.h"
#include "settings/language_table.h"
#include "support/new_translation_file.h"
#include "support/temp_work_dir.h"
#include "support/test_doubles.h"
#include "support/text_style_printer.h"
#include "translation/translation_file.h"

namespace {

// Eleven fields are parsed: an empty one becomes 0, and 2147483647 is still taken. Anything past
// the 32-bit signed range fails the whole parse and puts the offending index into bad.
TEST(ConfigFromFieldsTest, ReadsEmptyAsZeroAndRefusesWhatDoesNotFitIn32Bits) {
  // Index 1 is empty and maps to secondLineOffset; index 10 maps to scanRow3.
  std::array<QString, 11> fields = {"900", "",   "31", "1920", "1080",      "0",
                                    "800", "62", "12", "15",   "2147483647"};
  int bad = -1;
  const auto values = ConfigFromFields(fields, &bad);
  ASSERT_TRUE(values);
  EXPECT_EQ(values->bandTop, 900);
  EXPECT_EQ(values->secondLineOffset, 0);
  EXPECT_EQ(values->scanRow3, 2147483647);

  // Both 2^31 and a number with far more digits are refused, and each points bad at field 4.
  for (const char* tooLarge : {"2147483648", "99999999999999999999999"}) {
    fields[4] = tooLarge;
    EXPECT_FALSE(ConfigFromFields(fields, &bad)) << tooLarge;
    EXPECT_EQ(bad, 4);
  }
}

class ConfigPanelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    file_ = NewTranslationFile(TranslationFile::PathFor("test"));
    ASSERT_TRUE(file_);
    panel_ = std::make_unique<ConfigPanel>(&window_, texts_, dialogs_, *file_);
  }

  QStringList Names() const {
    QStringList names;
    for (int row = 0; row < panel_->list()->count(); ++row) {
      names << panel_->list()->item(row)->text();
    }
    return names;
  }

  // Returns twelve strings: the name, then the eleven values in field order.
  QStringList Fields() const {
    QStringList texts{panel_->nameField()->text()};
    for (const QLineEdit* field : panel_->valueFields()) texts << field->text();
    return texts;
  }

  // Gives nullopt once the row is gone, which is how the deletion tests check a removal.
  std::optional<QStringList> Stored(qint64 rowid) {
    bool ok = true;
    return file_->ConfigTexts(rowid, &ok);
  }

  void Click(QPushButton* button) { QTest::mouseClick(button, Qt::LeftButton); }

  TempWorkDir dir_;
  std::unique_ptr<TranslationFile> file_;
  LanguageTable texts_;
  RecordingDialogs dialogs_;
  QWidget window_;
  std::unique_ptr<ConfigPanel> panel_;
};

// The list is sorted by name, so "a …" comes first and is selected at once. A row inserted with
// only a name stores nulls, and they show as empty fields.
TEST_F(ConfigPanelTest, ListsByNameAndShowsTheSelectedEntryWithNullsAsEmptyFields) {
  file_->InsertConfig("b 1080p", Config1080(950));
  ASSERT_TRUE(file_->InsertConfigNamed("a prázdná"));
  panel_->ListConfigsForEditing();
  EXPECT_EQ(Names(), QStringList({"a prázdná", "b 1080p"}));
  EXPECT_EQ(panel_->list()->currentRow(), 0);
  EXPECT_EQ(Fields(), QStringList({"a prázdná", "", "", "", "", "", "", "", "", "", "", ""}));

  panel_->list()->setCurrentRow(1);
  // Config1080(950) puts 950 at the seventh place, which is value field 5.
  EXPECT_EQ(Fields(), QStringList({"b 1080p", "900", "31", "31", "1920", "1080", "950", "800", "62",
                                   "12", "15", "18"}));
  // Digits only: a minus sign cannot be typed.
  QTest::keyClicks(panel_->valueFields()[0], "-5");
  // The minus is dropped and the 5 is appended to the 900 already there, giving "9005".
  EXPECT_EQ(panel_->valueFields()[0]->text(), "9005");
}

// With nothing listed, add makes a row with the prefixed empty name and empty values. With "hra"
// selected, add copies every value under the prefixed name. The prefix sorts the new rows before
// "hra", and each add emits one change.
TEST_F(ConfigPanelTest, AddMakesANewRowOrCopiesAllValuesOfTheSelectedOne) {
  QSignalSpy changes(panel_.get(), &ConfigPanel::configsChanged);
  panel_->ListConfigsForEditing();
  Click(panel_->addButton());
  EXPECT_EQ(Names(), QStringList({"___nový "}));
  EXPECT_EQ(Fields(), QStringList({"___nový ", "", "", "", "", "", "", "", "", "", "", ""}));

  const qint64 source = file_->InsertConfig("hra", Config1080(950));
  panel_->ListConfigsForEditing();
  panel_->list()->setCurrentRow(1);
  ASSERT_EQ(panel_->list()->currentItem()->text(), "hra");
  Click(panel_->addButton());
  EXPECT_EQ(Names(), QStringList({"___nový ", "___nový hra", "hra"}));
  // rows[1] is the copy because ConfigNames is in the same name order as the list.
  const auto copy = Stored(file_->ConfigNames().rows[1].rowid);
  ASSERT_TRUE(copy);
  EXPECT_EQ(*copy, QStringList({"___nový hra", "900", "31", "31", "1920", "1080", "950", "800",
                                "62", "12", "15", "18"}));
  // The source row survives the copy.
  EXPECT_TRUE(Stored(source));
  EXPECT_EQ(changes.count(), 2);
}

// Save writes the name with its quotes as typed and turns the cleared field into "0". "Hra 'B'"
// still sorts before "jiná", so the refilled list stays on row 0.
TEST_F(ConfigPanelTest, SaveWritesTheFieldsWithEmptyAsZeroAndKeepsTheListPosition) {
  const qint64 rowid = file_->InsertConfig("hra", Config1080(950));
  file_->InsertConfig("jiná", Config1080(10));
  QSignalSpy changes(panel_.get(), &ConfigPanel::configsChanged);
  panel_->ListConfigsForEditing();
  panel_->nameField()->setText("Hra 'B'");
  panel_->valueFields()[1]->clear();
  panel_->valueFields()[5]->setText("1000");
  Click(panel_->saveButton());

  EXPECT_EQ(*Stored(rowid), QStringList({"Hra 'B'", "900", "0", "31", "1920", "1080", "1000", "800",
                                         "62", "12", "15", "18"}));
  EXPECT_EQ(Names(), QStringList({"Hra 'B'", "jiná"}));
  EXPECT_EQ(panel_->list()->currentRow(), 0);
  EXPECT_EQ(changes.count(), 1);
  EXPECT_TRUE(dialogs_.errors.empty());
}

TEST_F(ConfigPanelTest, ANumberTooLargeIsRefusedWithABoxAndNothingIsWritten) {
  const qint64 rowid = file_->InsertConfig("hra", Config1080(950));
  QSignalSpy changes(panel_.get(), &ConfigPanel::configsChanged);
  panel_->ListConfigsForEditing();
  panel_->nameField()->setText("přejmenovaná");
  // Value field 3 is the monitor width. The number lies beyond 32 bits, so the whole save is
  // refused.
  panel_->valueFields()[3]->setText("99999999999");
  Click(panel_->saveButton());

  ASSERT_EQ(dialogs_.errors.size(), 1u);
  EXPECT_EQ(dialogs_.errors[0].title, "Chyba");
  EXPECT_TRUE(dialogs_.errors[0].text.contains("Rozlišení monitoru W"));
  EXPECT_TRUE(dialogs_.errors[0].text.contains("99999999999"));
  EXPECT_EQ(Stored(rowid)->at(0), "hra");
  EXPECT_EQ(Stored(rowid)->at(4), "1920");
  // The refused name stays in the field even though nothing was stored.
  EXPECT_EQ(panel_->nameField()->text(), "přejmenovaná");
  EXPECT_EQ(changes.count(), 0);

  // The refusal speaks the user's language.
  texts_.Load(SourceDir() + "/data/lang/language_en.txt");
  Click(panel_->saveButton());
  ASSERT_EQ(dialogs_.errors.size(), 2u);
  EXPECT_EQ(dialogs_.errors[1].text,
            "Monitor resolution W: the number 99999999999 lies outside -2147483648 to "
            "2147483647. Nothing was saved.");
}

// A "+" on a new file gives empty fields; saved as they are, the configuration would ask for a
// 0x0 monitor. Each value it cannot work without is named, and nothing is written.
TEST_F(ConfigPanelTest, AConfigurationWithoutMonitorOrBandSizeIsRefusedNamingTheField) {
  const qint64 rowid = file_->InsertConfig("hra", Config1080(950));
  panel_->ListConfigsForEditing();
  // Fields 2, 3, 4 and 6 are the line height, monitor width, monitor height and maximum subtitle
  // width. For each of them, an empty value or 0 refuses the save.
  const struct {
    int field;
    const char* text;
    const char* named;
  } cases[] = {
      {2, "", "Výška jednoho řádku"},
      {3, "0", "Rozlišení monitoru W"},
      {4, "", "Rozlišení monitoru H"},
      {6, "0", "Max. šířka titulků"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.named);
    // Re-listing restores the stored values, so each case changes exactly one field.
    panel_->ListConfigsForEditing();
    panel_->valueFields()[c.field]->setText(QString::fromUtf8(c.text));
    dialogs_.errors.clear();
    Click(panel_->saveButton());
    ASSERT_EQ(dialogs_.errors.size(), 1u);
    EXPECT_TRUE(dialogs_.errors[0].text.contains(QString::fromUtf8(c.named)))
        << dialogs_.errors[0].text.toStdString();
  }
  EXPECT_EQ(*Stored(rowid), QStringList({"hra", "900", "31", "31", "1920", "1080", "950", "800",
                                         "62", "12", "15", "18"}));
  // A band at the screen's very top is a place, not a missing value.
  panel_->ListConfigsForEditing();
  panel_->valueFields()[0]->setText("0");
  dialogs_.errors.clear();
  Click(panel_->saveButton());
  EXPECT_TRUE(dialogs_.errors.empty());
}

// Row "a" carries a chosen style, and row "b" shows the defaults: centred, one row, spacing 0,
// subtitle ink, colour field disabled, settle 30. Choosing ink index 3 enables the colour field.
// "#00FF80" is stored as 0xff00ff80 with full alpha, the cleared settle field is stored as 0, and
// alignment index 1 becomes kLeft.
TEST_F(ConfigPanelTest, TheStyleIsShownWithTheValuesAndSavedWithThemInOneSave) {
  const qint64 styled = file_->InsertConfig("a", Config1080(950));
  const qint64 plain = file_->InsertConfig("b", Config1080(10));
  // In order: alignment, rows, row spacing, ink, colour, name-box offset and settle time, matching
  // the fields checked below. The alpha byte is not shown in the colour field.
  const TextStyle chosen{
      TextStyle::Alignment::kRight, 3, 52, TextStyle::Ink::kChosen, 0xffffd600, 60, 120};
  ASSERT_TRUE(file_->SetConfigStyle(styled, chosen));
  panel_->ListConfigsForEditing();
  const StyleFields& style = *panel_->styleFields();
  EXPECT_EQ(style.alignmentList()->currentText(), "vpravo");
  EXPECT_EQ(style.rowsBox()->value(), 3);
  EXPECT_EQ(style.rowSpacingField()->text(), "52");
  EXPECT_EQ(style.inkList()->currentText(), QString::fromUtf8("zvolená barva"));
  EXPECT_EQ(style.colourField()->text(), "#ffd600");
  EXPECT_TRUE(style.colourField()->isEnabled());
  EXPECT_EQ(style.nameBoxAboveField()->text(), "60");
  EXPECT_EQ(style.settleField()->text(), "120");

  panel_->list()->setCurrentRow(1);
  EXPECT_EQ(style.alignmentList()->currentText(), QString::fromUtf8("na střed"));
  EXPECT_EQ(style.rowsBox()->value(), 1);
  EXPECT_EQ(style.rowSpacingField()->text(), "0");
  EXPECT_EQ(style.inkList()->currentText(), "titulky");
  EXPECT_FALSE(style.colourField()->isEnabled());
  EXPECT_EQ(style.settleField()->text(), "30");

  style.alignmentList()->setCurrentIndex(1);
  style.rowsBox()->setValue(2);
  style.inkList()->setCurrentIndex(3);
  EXPECT_TRUE(style.colourField()->isEnabled());
  style.colourField()->setText("#00FF80");
  style.settleField()->clear();
  panel_->valueFields()[5]->setText("20");
  Click(panel_->saveButton());
  EXPECT_TRUE(dialogs_.errors.empty());
  // One save writes both the values and the style of row "b", and leaves row "a"'s style
  // untouched.
  EXPECT_EQ(Stored(plain)->at(6), "20");
  EXPECT_EQ(file_->ConfigStyle(plain), (TextStyle{TextStyle::Alignment::kLeft, 2, 0,
                                                  TextStyle::Ink::kChosen, 0xff00ff80, 0, 0}));
  EXPECT_EQ(file_->ConfigStyle(styled), chosen);
  // After saving, the colour is shown again in lower case.
  EXPECT_EQ(style.colourField()->text(), "#00ff80");
}

// A chosen colour not written as #rrggbb, or a number beyond 32 bits, refuses the whole save; a
// colour that no ink uses is not read.
TEST_F(ConfigPanelTest, AStyleThatCannotBeReadIsRefusedAndNothingIsWritten) {
  const qint64 rowid = file_->InsertConfig("hra", Config1080(950));
  const StyleFields& style = *panel_->styleFields();
  const struct {
    QLineEdit* field;
    const char* typed;
    const char* says;
  } cases[] = {
      {style.colourField(), "ffd600", "Písmo textu: barva „ffd600“ není zapsaná jako #rrggbb"},
      {style.colourField(), "#ffd6001", "barva „#ffd6001“ není"},
      {style.colourField(), "", "barva „“ není"},
      {style.settleField(), "99999999999", "Ustálení (ms): číslo 99999999999 leží mimo"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    panel_->ListConfigsForEditing();
    panel_->nameField()->setText("přejmenovaná");
    style.inkList()->setCurrentIndex(3);
    c.field->setText(c.typed);
    dialogs_.errors.clear();
    Click(panel_->saveButton());
    ASSERT_EQ(dialogs_.errors.size(), 1u);
    EXPECT_TRUE(dialogs_.errors[0].text.contains(QString::fromUtf8(c.says)))
        << dialogs_.errors[0].text.toStdString();
    EXPECT_EQ(Stored(rowid)->at(0), "hra");
    EXPECT_EQ(file_->ConfigStyle(rowid), TextStyle{});
  }
  texts_.Load(SourceDir() + "/data/lang/language_en.txt");
  panel_->ListConfigsForEditing();
  style.inkList()->setCurrentIndex(3);
  style.colourField()->setText("red");
  Click(panel_->saveButton());
  EXPECT_EQ(dialogs_.errors.back().text,
            "Text ink: the colour \"red\" is not written as #rrggbb (#ffd600, for example). "
            "Nothing was saved.");

  // After re-listing, the ink is back to the stored default, which uses no colour. "red" is then
  // never read, and the save passes.
  panel_->ListConfigsForEditing();
  style.colourField()->setText("red");
  dialogs_.errors.clear();
  Click(panel_->saveButton());
  EXPECT_TRUE(dialogs_.errors.empty());
}

// After a deletion the fields never show a configuration that is gone, and a save with nothing
// selected says so instead of doing nothing.
TEST_F(ConfigPanelTest, DeleteAsksFirstAndLeavesNoFieldsOfTheDeletedRow) {
  const qint64 first = file_->InsertConfig("a", Config1080(1));
  const qint64 last = file_->InsertConfig("b", Config1080(2));
  QSignalSpy changes(panel_.get(), &ConfigPanel::configsChanged);
  panel_->ListConfigsForEditing();
  panel_->list()->setCurrentRow(1);

  dialogs_.yesNoAnswers = {false};
  Click(panel_->deleteButton());
  ASSERT_EQ(dialogs_.questions.size(), 1u);
  EXPECT_EQ(dialogs_.questions[0].title, "Smazání řádku");
  EXPECT_EQ(dialogs_.questions[0].text, "Opravdu chcete smazat tento řádek?");
  EXPECT_EQ(Names(), QStringList({"a", "b"}));

  // The last entry goes: the one before it is shown.
  dialogs_.yesNoAnswers = {true};
  Click(panel_->deleteButton());
  EXPECT_FALSE(Stored(last));
  EXPECT_EQ(Names(), QStringList({"a"}));
  EXPECT_EQ(panel_->list()->currentRow(), 0);
  EXPECT_EQ(Fields()[0], "a");
  EXPECT_EQ(Fields()[6], "1");

  dialogs_.yesNoAnswers = {true};
  Click(panel_->deleteButton());
  EXPECT_FALSE(Stored(first));
  EXPECT_EQ(Fields(), QStringList(12, QString()));
  panel_->nameField()->setText("c");
  Click(panel_->saveButton());
  ASSERT_EQ(dialogs_.errors.size(), 1u);
  EXPECT_EQ(dialogs_.errors[0].text,
            QString::fromUtf8("Není vybraná žádná konfigurace: vyberte ji v seznamu, nebo "
                              "přidejte novou tlačítkem +. Nic nebylo uloženo."));
  EXPECT_TRUE(file_->ConfigNames().rows.empty());
  EXPECT_EQ(changes.count(), 0);
}

// The row is deleted behind the panel's back. Save reports that it is gone and refills the list,
// which is now empty.
TEST_F(ConfigPanelTest, ASaveOfAConfigurationDeletedMeanwhileSaysSo) {
  const qint64 rowid = file_->InsertConfig("a", Config1080(1));
  panel_->ListConfigsForEditing();
  ASSERT_TRUE(file_->DeleteConfig(rowid));
  Click(panel_->saveButton());
  ASSERT_EQ(dialogs_.errors.size(), 1u);
  EXPECT_EQ(dialogs_.errors[0].text,
            QString::fromUtf8("Tato konfigurace už v souboru není. Nic nebylo uloženo."));
  EXPECT_TRUE(Names().isEmpty());
}

TEST_F(ConfigPanelTest, ADatabaseFailureIsReportedOnceAndNothingIsRefilled) {
  QSignalSpy changes(panel_.get(), &ConfigPanel::configsChanged);
  panel_->ListConfigsForEditing();
  const int listed = panel_->list()->count();
  // With table c gone, add fails with a single error. No signal is emitted, and the list keeps its
  // old rows.
  ASSERT_TRUE(file_->database().Exec("DROP TABLE c"));
  Click(panel_->addButton());
  ASSERT_EQ(dialogs_.errors.size(), 1u);
  EXPECT_TRUE(dialogs_.errors[0].text.contains("no such table"));
  EXPECT_EQ(changes.count(), 0);
  EXPECT_EQ(panel_->list()->count(), listed);
}

}  // namespace
