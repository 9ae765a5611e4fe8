/*
 * Tests TranslationSettingsWindow. The window edits the translation file's info record, takes icon
 * and font files, exports a catalogue line to the clipboard, and holds the Deepl key and language
 * choices. Each Open builds a new window over editor_ from a TranslationSettingsParts bundle. The
 * bundle shares state_, which carries the chosen icon bytes and the font choice counter from one
 * button press to the next. A save writes the record, retitles control_, and asks for a restart
 * when a new font was chosen. Choosing an icon changes control_'s icon at once, and closing the
 * window puts the file's own icon or the default one back.
 */
#include "info/translation_settings_window.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QClipboard>
#include <QComboBox>
#include <QFileInfo>
#include <QFontInfo>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <memory>

#include "info/shown_text.h"
#include "settings/language_table.h"
#include "support/new_translation_file.h"
#include "support/qt_printers.h"
#include "support/renamed_font.h"
#include "support/temp_work_dir.h"
#include "support/test_doubles.h"
#include "support/window_layout.h"
#include "translation/translation_assets.h"
#include "translation/translation_file.h"

namespace {

// Returns a single-colour square of the given side, encoded as ICO bytes in memory.
QByteArray IconFile(QColor colour, int side = 16) {
  QImage image(side, side, QImage::Format_ARGB32);
  image.fill(colour);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "ICO");
  return bytes;
}

// The colour of the icon's middle pixel; invalid for a window without an icon.
QColor IconColour(const QWidget& window) {
  const QIcon icon = window.windowIcon();
  if (icon.isNull()) return {};
  return icon.pixmap(16, 16).toImage().pixelColor(8, 8);
}

// Expects exactly one record. When there is none it returns an empty record, so the checks that
// follow fail instead of reading past the end.
InfoRecord StoredRecord(TranslationFile& file) {
  const auto records = file.InfoRecords();
  EXPECT_EQ(records.rows.size(), 1u);
  return records.rows.empty() ? InfoRecord() : records.rows.front();
}

class TranslationSettingsWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    file_ = NewTranslationFile(TranslationFile::PathFor("test"));
    ASSERT_TRUE(file_);
    // A fixed editor geometry gives a known centre for the centring check.
    editor_.setGeometry(100, 100, 900, 900);
  }

  TranslationSettingsWindow* Open() {
    // The last argument, "test", is the file's name; the export puts it in the fourth place.
    window_ = new TranslationSettingsWindow(
        &editor_, TranslationSettingsParts{texts_, dialogs_, *file_, control_, state_,
                                           QFont("Liberation Sans"), deepl_, "test"});
    window_->show();
    return window_;
  }

  void Click(QPushButton* button) { QTest::mouseClick(button, Qt::LeftButton); }

  TempWorkDir dir_;
  std::unique_ptr<TranslationFile> file_;
  LanguageTable texts_;
  RecordingDialogs dialogs_;
  QWidget editor_;
  QWidget control_;
  TranslationSettingsState state_;
  DeeplChoice deepl_;
  QPointer<TranslationSettingsWindow> window_;
};

TEST_F(TranslationSettingsWindowTest, OpensOverTheEditorWithTheStoredRecordAndDeeplChoice) {
  InfoRecord record;
  record.title = "Duzazuv";
  record.author = "Jana";
  record.note = "beta";
  record.info = "první\ndruhý";
  record.fontName = "Liberation Serif";
  record.language = "cs";
  record.version = "1.3";
  record.url = "https://example.org/duzazuv.tr";
  ASSERT_TRUE(file_->UpdateInfo(record));
  // The fields are key, source language and target language.
  deepl_ = {"secret:fx", "EN", "PT"};

  TranslationSettingsWindow* window = Open();
  EXPECT_EQ(window->parentWidget(), &editor_);
  // In front of the editor as its own window, not above every window: one opened later (the
  // debug window) comes up in front of it.
  EXPECT_FALSE(window->windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_EQ(window->size(), QSize(620, 890));
  EXPECT_EQ(window->windowTitle(), "Nastavení překladu");
  EXPECT_EQ(window->geometry().center(), editor_.geometry().center());

  EXPECT_EQ(window->titleField()->text(), "Duzazuv");
  EXPECT_EQ(window->authorField()->text(), "Jana");
  EXPECT_EQ(window->noteField()->text(), "beta");
  EXPECT_EQ(window->infoField()->toPlainText(), "první\ndruhý");
  EXPECT_EQ(window->fontNameField()->text(), "Liberation Serif");
  EXPECT_EQ(window->languageField()->text(), "cs");
  EXPECT_EQ(window->versionField()->text(), "1.3");
  EXPECT_EQ(window->urlField()->text(), "https://example.org/duzazuv.tr");
  // No font chosen yet: the sample shows the overlay's font, whatever the name field says.
  EXPECT_EQ(window->fontSample()->font().family(), "Liberation Sans");

  DeeplFields* deepl = window->deeplFields();
  EXPECT_EQ(deepl->keyField()->text(), "secret:fx");
  EXPECT_EQ(deepl->keyField()->echoMode(), QLineEdit::Password);
  // 24 source codes. The target list has 28 because EN and PT are each followed by two variants:
  // EN at 5 with variants at 6 and 7, and PT at 19 with variants at 20 and 21. The current index
  // 19 is PT.
  EXPECT_EQ(deepl->sourceList()->count(), 24);
  EXPECT_EQ(deepl->sourceList()->currentText(), "EN");
  // 24 codes with two variants each of EN and PT.
  ASSERT_EQ(deepl->targetList()->count(), 28);
  EXPECT_EQ(deepl->targetList()->itemText(5), "EN");
  EXPECT_EQ(deepl->targetList()->itemText(6), "EN-GB");
  EXPECT_EQ(deepl->targetList()->itemText(7), "EN-US");
  EXPECT_EQ(deepl->targetList()->itemText(19), "PT");
  EXPECT_EQ(deepl->targetList()->itemText(20), "PT-BR");
  EXPECT_EQ(deepl->targetList()->itemText(21), "PT-PT");
  EXPECT_EQ(deepl->targetList()->itemText(27), "ZH");
  EXPECT_EQ(deepl->targetList()->currentIndex(), 19);
  EXPECT_TRUE(dialogs_.errors.empty());
}

// The window is laid out by hand: every control keeps a place of its own inside it, the column of
// the configuration's text style included.
TEST_F(TranslationSettingsWindowTest, NoControlOverlapsAnotherOrReachesOutside) {
  const QStringList faults = LayoutFaults(Open());
  EXPECT_TRUE(faults.isEmpty()) << faults.join("\n").toStdString();
}

// An unknown code, or an empty one, leaves its list at -1. An unselected list then yields an empty
// string in deeplChoice, while target index 7 gives EN-US.
TEST_F(TranslationSettingsWindowTest, DeeplListsShowAnUnknownCodeAsNoSelectionAndGiveItEmpty) {
  deepl_ = {"", "XX", ""};
  TranslationSettingsWindow* window = Open();
  EXPECT_EQ(window->deeplFields()->sourceList()->currentIndex(), -1);
  EXPECT_EQ(window->deeplFields()->targetList()->currentIndex(), -1);
  window->deeplFields()->targetList()->setCurrentIndex(7);
  window->deeplFields()->keyField()->setText("abc");
  const DeeplChoice choice = window->deeplChoice();
  EXPECT_EQ(choice.key, "abc");
  EXPECT_EQ(choice.from, "");
  EXPECT_EQ(choice.to, "EN-US");
}

// Apostrophes are stored as typed, and the blobs stay empty when no icon or font was chosen. The
// control window's title is the title and the version joined by a space. The window stays open
// after the save.
TEST_F(TranslationSettingsWindowTest, SaveStoresTheTypedRecordAndRetitlesTheControlWindow) {
  TranslationSettingsWindow* window = Open();
  window->titleField()->setText("Rock'n'roll 'hra'");
  window->authorField()->setText("O'Neil");
  window->noteField()->setText("poznámka");
  window->infoField()->setPlainText("a\nb");
  window->fontNameField()->setText("Nějaký font");
  window->languageField()->setText("cs");
  window->versionField()->setText("2.0");
  window->urlField()->setText("https://example.org/a.tr");
  Click(window->saveButton());

  const InfoRecord stored = StoredRecord(*file_);
  EXPECT_EQ(stored.title, "Rock'n'roll 'hra'");
  EXPECT_EQ(stored.author, "O'Neil");
  EXPECT_EQ(stored.note, "poznámka");
  EXPECT_EQ(stored.info, "a\nb");
  EXPECT_EQ(stored.fontName, "Nějaký font");
  EXPECT_EQ(stored.language, "cs");
  EXPECT_EQ(stored.version, "2.0");
  EXPECT_EQ(stored.url, "https://example.org/a.tr");
  EXPECT_TRUE(stored.icon.isEmpty());
  EXPECT_TRUE(stored.font.isEmpty());
  EXPECT_EQ(control_.windowTitle(), "Rock'n'roll 'hra' 2.0");
  EXPECT_TRUE(window->isVisible());

  window->titleField()->clear();
  window->versionField()->clear();
  Click(window->saveButton());
  // Without title and version, the program's name stands in the task bar.
  EXPECT_EQ(control_.windowTitle(), "Varnolet");
  EXPECT_TRUE(dialogs_.errors.empty());
}

TEST_F(TranslationSettingsWindowTest, SaveOnAFileWithoutARecordInsertsOne) {
  // With the record deleted, the first save inserts one and the second updates it, so only one row
  // remains.
  ASSERT_TRUE(file_->database().Exec("DELETE FROM i"));
  TranslationSettingsWindow* window = Open();
  window->titleField()->setText("Nový");
  Click(window->saveButton());
  EXPECT_EQ(StoredRecord(*file_).title, "Nový");
  Click(window->saveButton());
  EXPECT_EQ(file_->InfoRecords().rows.size(), 1u);
}

TEST_F(TranslationSettingsWindowTest, AFailedSaveIsReportedOnceAndTheTitleStaysAsStored) {
  TranslationSettingsWindow* window = Open();
  ASSERT_TRUE(file_->database().Exec("DROP TABLE i"));
  window->titleField()->setText("T");
  window->versionField()->setText("V");
  Click(window->saveButton());
  ASSERT_EQ(dialogs_.errors.size(), 1u);
  EXPECT_EQ(dialogs_.errors[0].title, "Chyba");
  EXPECT_TRUE(dialogs_.errors[0].text.contains("no such table"));
  // The control window goes on naming what the file holds; the fields keep what was typed.
  EXPECT_EQ(control_.windowTitle(), "");
  EXPECT_EQ(window->titleField()->text(), "T");
}

// The icon button asks for a file through the dialog double, whose question title is checked. The
// chosen icon reaches control_ at once, but the record takes the file's bytes only on save.
TEST_F(TranslationSettingsWindowTest, AChosenIconShowsAtOnceAndIsStoredOnlyBySaving) {
  dir_.WriteFile("red.ico", IconFile(Qt::red));
  TranslationSettingsWindow* window = Open();
  dialogs_.chosenFile = dir_.filePath("red.ico");
  Click(window->iconButton());
  ASSERT_EQ(dialogs_.questions.size(), 1u);
  EXPECT_EQ(dialogs_.questions[0].title, "Vyberte .ico obrázek o rozměrech 16x16 pixelů");
  EXPECT_EQ(IconColour(control_), QColor(Qt::red));
  EXPECT_TRUE(StoredRecord(*file_).icon.isEmpty());

  Click(window->saveButton());
  EXPECT_EQ(StoredRecord(*file_).icon, dir_.ReadFile("red.ico"));
  EXPECT_TRUE(dialogs_.errors.empty());
}

TEST_F(TranslationSettingsWindowTest, ClosingPutsBackTheFileOwnIconOrTheDefaultOne) {
  // A data/icon.ico in the working directory serves as the default icon.
  dir_.WriteFile("data/icon.ico", IconFile(Qt::blue));
  dir_.WriteFile("red.ico", IconFile(Qt::red));
  dialogs_.chosenFile = dir_.filePath("red.ico");

  // A file without an icon: the default icon.
  Click(Open()->iconButton());
  window_->close();
  EXPECT_EQ(IconColour(control_), QColor(Qt::blue));

  // A file with its own icon: that icon, not the default one nor the unsaved choice.
  InfoRecord record;
  record.icon = IconFile(Qt::green);
  ASSERT_TRUE(file_->UpdateInfo(record));
  Click(Open()->iconButton());
  // While the window is open, the unsaved red choice is shown over the stored green icon.
  EXPECT_EQ(IconColour(control_), QColor(Qt::red));
  window_->close();
  EXPECT_EQ(IconColour(control_), QColor(Qt::green));
}

// A file that is not an icon and a file that does not exist each give one error. The earlier red
// choice stays both on control_ and in state_.newIconBytes.
TEST_F(TranslationSettingsWindowTest, AFileThatIsNoIconIsRefusedAndNothingIsTaken) {
  dir_.WriteFile("red.ico", IconFile(Qt::red));
  dir_.WriteFile("text.ico", "this is no icon");
  TranslationSettingsWindow* window = Open();
  dialogs_.chosenFile = dir_.filePath("red.ico");
  Click(window->iconButton());
  dialogs_.chosenFile = dir_.filePath("text.ico");
  Click(window->iconButton());
  ASSERT_EQ(dialogs_.errors.size(), 1u);
  EXPECT_TRUE(dialogs_.errors[0].text.contains("text.ico"));
  EXPECT_EQ(IconColour(control_), QColor(Qt::red));
  EXPECT_EQ(state_.newIconBytes, dir_.ReadFile("red.ico"));

  dialogs_.chosenFile = dir_.filePath("missing.ico");
  Click(window->iconButton());
  EXPECT_EQ(dialogs_.errors.size(), 2u);
  EXPECT_EQ(state_.newIconBytes, dir_.ReadFile("red.ico"));
}

// The label asks for 16 x 16: another size is taken, scaled, and the user is told so.
TEST_F(TranslationSettingsWindowTest, AnIconOfAnotherSizeIsTakenWithANote) {
  dir_.WriteFile("small.ico", IconFile(Qt::red));
  dir_.WriteFile("large.ico", IconFile(Qt::blue, 64));
  TranslationSettingsWindow* window = Open();
  dialogs_.chosenFile = dir_.filePath("small.ico");
  Click(window->iconButton());
  EXPECT_TRUE(dialogs_.messages.empty());
  dialogs_.chosenFile = dir_.filePath("large.ico");
  Click(window->iconButton());
  ASSERT_EQ(dialogs_.messages.size(), 1u);
  EXPECT_TRUE(dialogs_.messages[0].text.contains("64 × 64"))
      << dialogs_.messages[0].text.toStdString();
  EXPECT_EQ(state_.newIconBytes, dir_.ReadFile("large.ico"));
  EXPECT_TRUE(dialogs_.errors.empty());
}

// The file would go into the translation and be loaded at every start: it is not even read.
TEST_F(TranslationSettingsWindowTest, AnIconOrFontFileOverTheLimitIsRefusedUnread) {
  QFile huge(dir_.filePath("huge.ico"));
  ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
  // One byte over kMaxInfoBlobBytes is enough to be refused.
  ASSERT_TRUE(huge.resize(kMaxInfoBlobBytes + 1));  // sparse: no disk is used
  huge.close();
  TranslationSettingsWindow* window = Open();
  dialogs_.chosenFile = huge.fileName();
  Click(window->iconButton());
  Click(window->fontButton());
  ASSERT_EQ(dialogs_.errors.size(), 2u);
  for (const auto& error : dialogs_.errors) {
    EXPECT_EQ(error.text, "Soubor " + huge.fileName() + " je větší než 64 MB; nic se nemění.");
  }
  EXPECT_TRUE(state_.newIconBytes.isEmpty());
  // The refused font leaves no temporary font file at the counter's current path.
  EXPECT_FALSE(QFileInfo::exists(TemporaryFontPath(state_.fontChoiceCounter)));
}

// Typing a family name changes nothing before the font file is chosen. Choosing it makes the
// counter 1 and copies the bytes to data/font_tmp1.ttf, and from then on the sample follows the
// name field, including a switch to another installed family. Saving stores the bytes and the
// name, shows the restart notice, and emits restartRequested once.
TEST_F(TranslationSettingsWindowTest, AChosenFontIsPreviewedByNameStoredBySavingAndRestarts) {
  const QByteArray font = RenamedFont("Varnolet Qz");
  ASSERT_FALSE(font.isEmpty());
  dir_.WriteFile("own.ttf", font);
  TranslationSettingsWindow* window = Open();
  QSignalSpy restarts(window, &TranslationSettingsWindow::restartRequested);
  window->fontNameField()->setText("Varnolet Qz");
  EXPECT_NE(QFontInfo(window->fontSample()->font()).family(), "Varnolet Qz");

  dialogs_.chosenFile = dir_.filePath("own.ttf");
  Click(window->fontButton());
  EXPECT_EQ(dialogs_.questions.back().title, "Vyberte .ttf font");
  EXPECT_EQ(state_.fontChoiceCounter, 1);
  EXPECT_EQ(dir_.ReadFile("data/font_tmp1.ttf"), font);
  EXPECT_EQ(QFontInfo(window->fontSample()->font()).family(), "Varnolet Qz");
  window->fontNameField()->setText("Liberation Mono");
  EXPECT_EQ(QFontInfo(window->fontSample()->font()).family(), "Liberation Mono");
  window->fontNameField()->setText("Varnolet Qz");

  Click(window->saveButton());
  EXPECT_EQ(StoredRecord(*file_).font, font);
  EXPECT_EQ(StoredRecord(*file_).fontName, "Varnolet Qz");
  ASSERT_EQ(dialogs_.messages.size(), 1u);
  EXPECT_EQ(dialogs_.messages[0].title, "Upozornění");
  EXPECT_EQ(dialogs_.messages[0].text, "Pro použití nového fontu bude tento program restartován.");
  EXPECT_EQ(restarts.count(), 1);
}

// Saving with no choice, after a refused file, or after a cancelled choice stores no font and asks
// for no restart.
TEST_F(TranslationSettingsWindowTest, NoFontIsStoredWithoutAUsableChoice) {
  dir_.WriteFile("own.ttf", RenamedFont("Varnolet Qz"));
  dir_.WriteFile("text.ttf", "not a font at all");
  TranslationSettingsWindow* window = Open();
  QSignalSpy restarts(window, &TranslationSettingsWindow::restartRequested);

  // Nothing chosen.
  Click(window->saveButton());
  // A file that is no font: refused, nothing left behind.
  dialogs_.chosenFile = dir_.filePath("text.ttf");
  Click(window->fontButton());
  ASSERT_EQ(dialogs_.errors.size(), 1u);
  EXPECT_TRUE(dialogs_.errors[0].text.contains("text.ttf"));
  EXPECT_FALSE(QFileInfo::exists("data/font_tmp1.ttf"));
  Click(window->saveButton());
  // A good font, then a cancelled choice: the counter points past the good one.
  dialogs_.chosenFile = dir_.filePath("own.ttf");
  Click(window->fontButton());
  dialogs_.chosenFile.clear();
  Click(window->fontButton());
  // The font button was pressed three times, refused and cancelled presses included, and the
  // counter is 3, so it goes up by one on each press.
  EXPECT_EQ(state_.fontChoiceCounter, 3);
  Click(window->saveButton());

  EXPECT_TRUE(StoredRecord(*file_).font.isEmpty());
  EXPECT_EQ(restarts.count(), 0);
  EXPECT_TRUE(dialogs_.messages.empty());
  EXPECT_TRUE(window->isVisible());
}

// The export line is title|language|author|file name|url, and empty fields leave empty places.
// Each export shows a message. The record is not written.
TEST_F(TranslationSettingsWindowTest, ExportPutsTheFiveFieldsAsTypedOnTheClipboard) {
  TranslationSettingsWindow* window = Open();
  Click(window->exportButton());
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "|||test|");

  window->titleField()->setText("Duzazuv");
  window->languageField()->setText("cs");
  window->authorField()->setText("Jana");
  window->urlField()->setText("https://example.org/d.tr");
  Click(window->exportButton());
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "Duzazuv|cs|Jana|test|https://example.org/d.tr");
  ASSERT_EQ(dialogs_.messages.size(), 2u);
  EXPECT_EQ(dialogs_.messages[1].title, "Export");
  EXPECT_TRUE(dialogs_.messages[1].text.startsWith("Řádek pro repozitář byl zkopírován"));
  // Nothing was saved by exporting.
  EXPECT_EQ(StoredRecord(*file_).title, "");
}

// The information text of 1,048,576 characters is shown cut and read-only. A save of other fields
// keeps the full stored text instead of writing back the cut one.
TEST_F(TranslationSettingsWindowTest, AHugeInformationTextIsShownCutAndSavedUnchanged) {
  InfoRecord record;
  record.title = "Duzazuv";
  record.info = QString(1 << 20, QChar('x'));
  ASSERT_TRUE(file_->UpdateInfo(record));
  TranslationSettingsWindow* window = Open();
  EXPECT_LT(window->infoField()->toPlainText().size(), kShownTextLimit + 200);
  EXPECT_TRUE(window->infoField()->isReadOnly());

  window->titleField()->setText("Duzazuv 2");
  Click(window->saveButton());
  EXPECT_TRUE(dialogs_.errors.empty());
  EXPECT_EQ(StoredRecord(*file_).title, "Duzazuv 2");
  EXPECT_EQ(StoredRecord(*file_).info, record.info);
}

}  // namespace
