/*
 * A top-level settings window, deleted on close, for the translation's stored record: its texts,
 * icon and font. The configuration panel and the DeepL fields are added below it, and their
 * signals are forwarded. A chosen icon or font goes into shared state (newIconBytes, and a counter
 * that names a temporary font file) and changes the control window at once. It reaches the file
 * only when the record is saved, in one batch with the texts. Saving a new font asks for a
 * restart, and closing the window shows again the icon the file holds now.
 */
#include "info/translation_settings_window.h"

#include <QClipboard>
#include <QCloseEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "info/config_panel.h"
#include "info/database_error_box.h"
#include "info/shown_text.h"
#include "platform/dialogs.h"
#include "platform/file_util.h"
#include "platform/window_controls.h"
#include "platform/window_title.h"
#include "settings/language_table.h"
#include "translation/translation_assets.h"
#include "translation/translation_file.h"

namespace {

// A relative path, used when the file holds no icon.
const QString kDefaultIconPath = QStringLiteral("data/icon.ico");
const QString kIconFilter = QStringLiteral("ico (*.ico)");
constexpr QSize kIconSize(16, 16);
const QString kFontFilter = QStringLiteral("ttf (*.ttf)");
// Shows an error under the translated error title.
void ShowError(const TranslationSettingsParts& parts, const QString& text) {
  parts.dialogs.ShowError(parts.texts.uiText(UiText::kErrorTitle), text);
}

// The UI text `key` about a file, its %1 replaced by the path.
void ShowFileError(const TranslationSettingsParts& parts, UiText key, const QString& path) {
  ShowError(parts, parts.texts.uiText(key).arg(path));
}

// The chosen path, kept for error messages, and the bytes read from it.
struct ChosenFile {
  QString path;
  QByteArray bytes;
};

// The file the user picks and its bytes; nullopt when they cancel or it cannot be read (then
// reported).
std::optional<ChosenFile> ReadChosenFile(const TranslationSettingsParts& parts, UiText titleKey,
                                         const QString& filter) {
  // An empty path means the user cancelled, and nothing is reported.
  const QString path = parts.dialogs.ChooseFile(parts.texts.uiText(titleKey), filter);
  if (path.isEmpty()) return std::nullopt;
  // Never read whole: the file would be stored in the translation and loaded at every start.
  if (QFileInfo(path).size() > kMaxInfoBlobBytes) {
    ShowError(parts,
              parts.texts.uiText(UiText::kFileTooLarge).arg(path).arg(kMaxInfoBlobMegabytes));
    return std::nullopt;
  }
  std::optional<QByteArray> bytes = ReadWholeFile(path);
  if (!bytes) {
    ShowFileError(parts, UiText::kUnreadableFile, path);
    return std::nullopt;
  }
  return ChosenFile{path, std::move(*bytes)};
}

}  // namespace

// Joins the five values with '|' and no escaping. Example: ("T", "cs", "A", "f", "u") gives
// "T|cs|A|f|u".
QString RepositoryExportLine(const QString& title, const QString& language, const QString& author,
                             const QString& fileName, const QString& url) {
  return QStringList{title, language, author, fileName, url}.join('|');
}

TranslationSettingsWindow::TranslationSettingsWindow(QWidget* owner,
                                                     const TranslationSettingsParts& parts)
    : QWidget(owner, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), parts_(parts) {
  setObjectName("translationSettingsWindow");
  // The window frees itself when it is closed.
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(parts.texts.uiText(UiText::kTranslationSettingsTitle));
  setFixedSize(kWidth, kHeight);
  UseDialogFont(this);

  BuildRecordControls();
  configPanel_ = new ConfigPanel(this, parts.texts, parts.dialogs, parts.file);
  deepl_ = new DeeplFields(this, parts.texts, parts.deepl);

  connect(iconButton_, &QPushButton::clicked, this, &TranslationSettingsWindow::ChooseIcon);
  connect(fontButton_, &QPushButton::clicked, this, &TranslationSettingsWindow::ChooseFont);
  // Connected before FillRecord, so filling the font name already calls PreviewFont.
  connect(fontNameField_, &QLineEdit::textChanged, this, &TranslationSettingsWindow::PreviewFont);
  connect(saveButton_, &QPushButton::clicked, this,
          &TranslationSettingsWindow::SaveTranslationInfo);
  connect(exportButton_, &QPushButton::clicked, this,
          &TranslationSettingsWindow::ExportRepositoryLine);
  // Forwards the panel's and the DeepL frame's signals unchanged to whoever owns this window.
  connect(configPanel_, &ConfigPanel::configsChanged, this,
          &TranslationSettingsWindow::configsChanged);
  connect(deepl_, &DeeplFields::saveClicked, this, &TranslationSettingsWindow::deeplSaveClicked);

  // The record is filled before the configuration list is filled.
  FillRecord();
  configPanel_->ListConfigsForEditing();
  CentreOnWindow(this, owner);
}

void TranslationSettingsWindow::BuildRecordControls() {
  const LanguageTable& texts = parts_.texts;
  auto* frame = new QGroupBox(texts.uiText(UiText::kTranslation), this);
  frame->setGeometry(10, 10, 600, 360);
  frame->lower();

  AddLabel(this, texts.uiText(UiText::kIconLabel) + ":", QRect(10, 35, 100, 25));
  iconButton_ =
      AddButton(this, "iconButton", texts.uiText(UiText::kBrowseCaption), QRect(120, 30, 100, 25));
  AddLabel(this, texts.uiText(UiText::kTitleLabel) + ":", QRect(10, 65, 100, 25));
  titleField_ = AddField(this, "titleField", QRect(120, 60, 480, 25));
  AddLabel(this, texts.uiText(UiText::kAuthorLabel) + ":", QRect(10, 95, 100, 25));
  authorField_ = AddField(this, "authorField", QRect(120, 90, 130, 25));
  AddLabel(this, texts.uiText(UiText::kLanguageLabel) + ":", QRect(260, 95, 80, 25));
  languageField_ = AddField(this, "languageField", QRect(350, 90, 90, 25));
  AddLabel(this, texts.uiText(UiText::kVersionLabel) + ":", QRect(450, 95, 80, 25));
  versionField_ = AddField(this, "versionField", QRect(540, 90, 60, 25));
  AddLabel(this, texts.uiText(UiText::kNoteLabel) + ":", QRect(10, 125, 100, 25));
  noteField_ = AddField(this, "noteField", QRect(120, 120, 480, 25));
  AddLabel(this, texts.uiText(UiText::kDownloadUrlLabel) + ":", QRect(10, 155, 100, 25));
  urlField_ = AddField(this, "urlField", QRect(120, 150, 480, 25));
  AddLabel(this, texts.uiText(UiText::kTranslationAboutCaption) + ":", QRect(10, 180, 100, 25));
  infoField_ = new QPlainTextEdit(this);
  infoField_->setObjectName("infoField");
  infoField_->setGeometry(120, 180, 480, 110);

  AddLabel(this, fixed_text::kFixedFontFileLabel, QRect(10, 305, 100, 25));
  fontButton_ =
      AddButton(this, "fontButton", texts.uiText(UiText::kBrowseCaption), QRect(120, 300, 100, 25));
  // The sample starts in the font the translation uses now; PreviewFont replaces it only for a
  // freshly chosen file.
  fontSample_ = NewPlainLabel(texts.uiText(UiText::kFontSample), this);
  fontSample_->setObjectName("fontSample");
  fontSample_->setGeometry(230, 294, 370, 35);
  fontSample_->setFont(parts_.translationFont);
  AddLabel(this, texts.uiText(UiText::kFontNameLabel) + ":", QRect(10, 335, 100, 25))
      ->setObjectName("fontNameLabel");
  fontNameField_ = AddField(this, "fontNameField", QRect(120, 330, 210, 25));
  fontNameField_->setToolTip(texts.uiText(UiText::kFontNameTooltip));
  exportButton_ = AddButton(this, "exportButton", texts.uiText(UiText::kExportCaption),
                            QRect(370, 330, 120, 25));
  saveButton_ = AddButton(this, "saveInfoButton", texts.uiText(UiText::kSaveCaption),
                          QRect(500, 330, 100, 25));
}

// A failed read is reported, and the loop still runs over whatever rows came back. Each row
// overwrites the fields, so with several rows the last one wins.
void TranslationSettingsWindow::FillRecord() {
  const ReadResult<InfoRecord> records = parts_.file.TextRecords();
  if (!records.ok) ReportDatabaseError(parts_.dialogs, parts_.texts, parts_.file);
  // Filling the font name previews it; there is no chosen font yet, so nothing changes.
  for (const InfoRecord& record : records.rows) {
    titleField_->setText(record.title);
    authorField_->setText(record.author);
    noteField_->setText(record.note);
    languageField_->setText(record.language);
    versionField_->setText(record.version);
    urlField_->setText(record.url);
    storedInfo_ = record.info;
    // The full text is kept in storedInfo_ so that a capped display does not replace it on save.
    shownInfo_ = TextToShow(record.info, parts_.texts);
    infoField_->setPlainText(shownInfo_.text);
    // Only what is shown could be edited; a shortened text is kept as stored.
    infoField_->setReadOnly(shownInfo_.capped);
    fontNameField_->setText(record.fontName);
  }
}

// The bytes are kept only when they decode to an icon. The control window shows it at once, but it
// is stored only on save.
void TranslationSettingsWindow::ChooseIcon() {
  const std::optional<ChosenFile> chosen =
      ReadChosenFile(parts_, UiText::kChooseIconTitle, kIconFilter);
  if (!chosen) return;
  const QIcon icon = IconFromBytes(chosen->bytes);
  // Stored bytes that no image reader understands would leave the program without an icon.
  if (icon.isNull()) {
    ShowFileError(parts_, UiText::kNotAnIcon, chosen->path);
    return;
  }
  parts_.state.newIconBytes = chosen->bytes;
  parts_.controlWindow.setWindowIcon(icon);
  // The label asks for 16 x 16; a larger picture is taken, but the user learns it is scaled.
  const QList<QSize> sizes = icon.availableSizes();
  // Only the first size the icon reports is compared with 16 x 16.
  if (!sizes.isEmpty() && sizes.first() != kIconSize) {
    parts_.dialogs.ShowMessage(parts_.texts.uiText(UiText::kWarningTitle),
                               FillPlaceholders(parts_.texts.uiText(UiText::kIconScaled),
                                                {QString::number(sizes.first().width()),
                                                 QString::number(sizes.first().height())}));
  }
}

void TranslationSettingsWindow::ChooseFont() {
  // The counter goes up before the dialog, even when the user cancels. PreviewFont and
  // SaveTranslationInfo look only at the path TemporaryFontPath gives for the latest value.
  const int counter = ++parts_.state.fontChoiceCounter;
  const std::optional<ChosenFile> chosen =
      ReadChosenFile(parts_, UiText::kChooseFontTitle, kFontFilter);
  if (!chosen) return;
  const QString temporary = TemporaryFontPath(counter);
  if (!WriteFileAtomically(temporary, chosen->bytes)) {
    ShowFileError(parts_, UiText::kFontNotWritten, temporary);
    return;
  }
  // A file that holds no font must never be stored: the restart would come up without it.
  if (!AddPrivateFont(temporary)) {
    // Removed so that saving does not find a file that is not a font at the current path.
    RemoveFileIfPresent(temporary);
    ShowFileError(parts_, UiText::kNotAFont, chosen->path);
    return;
  }
  PreviewFont();
}

void TranslationSettingsWindow::PreviewFont() {
  // The chosen font was made available when it was chosen; only the face name can change.
  if (!QFileInfo::exists(TemporaryFontPath(parts_.state.fontChoiceCounter))) return;
  fontSample_->setFont(TranslationFont(fontNameField_->text()));
}

void TranslationSettingsWindow::SaveTranslationInfo() {
  InfoRecord record;
  record.title = titleField_->text();
  record.author = authorField_->text();
  record.note = noteField_->text();
  // A capped text is read-only in the field, so the stored full text goes back unchanged.
  record.info = shownInfo_.capped ? storedInfo_ : infoField_->toPlainText();
  record.fontName = fontNameField_->text();
  record.language = languageField_->text();
  record.version = versionField_->text();
  record.url = urlField_->text();
  const std::optional<QByteArray> font =
      ReadWholeFile(TemporaryFontPath(parts_.state.fontChoiceCounter));
  // A missing or empty temporary file counts as no new font, and the stored font is then left
  // alone.
  const bool newFont = font && !font->isEmpty();
  if (!StoreRecord(record, newFont ? *font : QByteArray())) {
    // The fields keep what was typed, and the control window goes on naming what the file holds.
    ReportDatabaseError(parts_.dialogs, parts_.texts, parts_.file);
    return;
  }
  // The control window's title follows the saved record only after the batch has committed.
  parts_.controlWindow.setWindowTitle(TitleOrProgramName(TranslationTitle(record)));
  // A restart is only worth it when the new process finds the font in the file.
  if (!newFont) return;
  parts_.dialogs.ShowMessage(parts_.texts.uiText(UiText::kWarningTitle),
                             parts_.texts.uiText(UiText::kFontRestartNotice));
  emit restartRequested();
}

// The && chain stops at the first failed write and rolls back. The icon and the font are written
// only when there are new bytes, so the stored ones otherwise stay.
bool TranslationSettingsWindow::StoreRecord(const InfoRecord& record, const QByteArray& font) {
  TranslationFile& file = parts_.file;
  if (!file.BeginBatch()) return false;
  const bool stored =
      file.SaveInfoTexts(record) &&
      (parts_.state.newIconBytes.isEmpty() || file.UpdateInfoIcon(parts_.state.newIconBytes)) &&
      (font.isEmpty() || file.UpdateInfoFont(font));
  if (!stored) {
    file.RollBackBatch();
    return false;
  }
  return file.CommitBatch();
}

void TranslationSettingsWindow::ExportRepositoryLine() {
  // The line goes to the clipboard, and parts_.currentTitles fills its file-name column.
  QGuiApplication::clipboard()->setText(
      RepositoryExportLine(titleField_->text(), languageField_->text(), authorField_->text(),
                           parts_.currentTitles, urlField_->text()));
  parts_.dialogs.ShowMessage(fixed_text::kFixedExportTitle,
                             parts_.texts.uiText(UiText::kExportDone));
}

// Failed reads are not reported here, and they fall back to the default icon. Among the rows, the
// last one with a non-empty icon wins. If the default file cannot be read, an empty array goes to
// IconFromBytes.
void TranslationSettingsWindow::ShowStoredOrDefaultIcon() {
  // The file's own icon, as stored now; a chosen but unsaved one is dropped.
  QByteArray bytes;
  const ReadResult<InfoRecord> records = parts_.file.IconRecords();
  for (const InfoRecord& record : records.rows) {
    if (!record.icon.isEmpty()) bytes = record.icon;
  }
  if (bytes.isEmpty()) bytes = ReadWholeFile(kDefaultIconPath).value_or(QByteArray());
  parts_.controlWindow.setWindowIcon(IconFromBytes(bytes));
}

void TranslationSettingsWindow::closeEvent(QCloseEvent* event) {
  // Restored before the base handler runs, because WA_DeleteOnClose then deletes the window.
  ShowStoredOrDefaultIcon();
  QWidget::closeEvent(event);
}
