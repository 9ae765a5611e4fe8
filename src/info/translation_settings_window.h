#pragma once

#include <QByteArray>
#include <QFont>
#include <QString>
#include <QWidget>

#include "info/deepl_fields.h"
#include "info/shown_text.h"

class ConfigPanel;
class Dialogs;
class LanguageTable;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TranslationFile;
struct InfoRecord;

// What the translation settings window keeps between its openings during one run.
struct TranslationSettingsState {
  // The icon chosen last; stored by the next save, also from a later opening of the window.
  QByteArray newIconBytes;
  // Raised at every click on the font button; the font chosen then lies in the temporary font
  // file of this number (TemporaryFontPath).
  int fontChoiceCounter = 0;
};

// The line that lists a translation file in a repository: title, language, author, file name and
// download address joined by "|", as they stand.
QString RepositoryExportLine(const QString& title, const QString& language, const QString& author,
                             const QString& fileName, const QString& url);

struct TranslationSettingsParts {
  const LanguageTable& texts;
  Dialogs& dialogs;
  TranslationFile& file;
  // Shows the chosen icon and the saved title.
  QWidget& controlWindow;
  TranslationSettingsState& state;
  // The overlay's font, shown on the sample until a font file is chosen.
  QFont translationFont;
  DeeplChoice deepl;
  // Name of the open translation file, for the repository line.
  QString currentTitles;
};

// The author's settings of the open translation file: its information record, icon and font,
// the configuration panel, the repository line and the DeepL access data. Owned by the editor
// window, which keeps it in front of itself (windows opened later still come up in front of it);
// deletes itself when closed.
class TranslationSettingsWindow : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kWidth = 620;
  static constexpr int kHeight = 890;

  TranslationSettingsWindow(QWidget* owner, const TranslationSettingsParts& parts);

  DeeplChoice deeplChoice() const { return deepl_->choice(); }

  QLineEdit* titleField() const { return titleField_; }
  QLineEdit* authorField() const { return authorField_; }
  QLineEdit* languageField() const { return languageField_; }
  QLineEdit* versionField() const { return versionField_; }
  QLineEdit* noteField() const { return noteField_; }
  QLineEdit* urlField() const { return urlField_; }
  QPlainTextEdit* infoField() const { return infoField_; }
  QLineEdit* fontNameField() const { return fontNameField_; }
  QLabel* fontSample() const { return fontSample_; }
  QPushButton* iconButton() const { return iconButton_; }
  QPushButton* fontButton() const { return fontButton_; }
  QPushButton* exportButton() const { return exportButton_; }
  QPushButton* saveButton() const { return saveButton_; }
  ConfigPanel* configPanel() const { return configPanel_; }
  DeeplFields* deeplFields() const { return deepl_; }

 signals:
  // A configuration was added or saved in the panel.
  void configsChanged();
  // The DeepL frame's save button: the settings file is to be written.
  void deeplSaveClicked();
  // A new font is stored; it takes effect in a new process.
  void restartRequested();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildRecordControls();
  void FillRecord();
  void ChooseIcon();
  void ChooseFont();
  void PreviewFont();
  void SaveTranslationInfo();
  // The texts, the chosen icon and the new font (when not empty) in one transaction; false on a
  // failure, with nothing changed.
  bool StoreRecord(const InfoRecord& record, const QByteArray& font);
  void ExportRepositoryLine();
  void ShowStoredOrDefaultIcon();

  TranslationSettingsParts parts_;
  QPushButton* iconButton_;
  QLineEdit* titleField_;
  QLineEdit* authorField_;
  QLineEdit* languageField_;
  QLineEdit* versionField_;
  QLineEdit* noteField_;
  QLineEdit* urlField_;
  QPlainTextEdit* infoField_;
  QPushButton* fontButton_;
  QLabel* fontSample_;
  QLineEdit* fontNameField_;
  QPushButton* exportButton_;
  QPushButton* saveButton_;
  ConfigPanel* configPanel_;
  DeeplFields* deepl_;
  // The information text as the file holds it, and what the field shows of it.
  QString storedInfo_;
  ShownText shownInfo_;
};
