/*
 * Builds the texts of the two About windows and shows each in a fixed-size read-only text window.
 * AboutText and TranslationAboutText assemble plain text from label strings of the LanguageTable
 * and fixed program details or the file's records; ShowAbout and ShowTranslationAbout wrap that
 * text in a TextInfoWindow and bring it to the front. Each window deletes itself on close, so a
 * returned pointer must not be used once the user has closed it.
 */
#include "info/about_windows.h"

#include <QPlainTextEdit>
#include <QStringList>

#include "info/shown_text.h"
#include "platform/program_version.h"
#include "platform/window_controls.h"
#include "platform/window_title.h"
#include "settings/language_table.h"
#include "translation/translation_file.h"

namespace {

constexpr int kClientSize = 400;
constexpr int kMargin = 10;

const QString kMaker = QStringLiteral("Varnolet team");
const QString kReleaseYear = QStringLiteral("2026");
const QString kWebSite = QStringLiteral("https://varnolet.cz");
const QString kCommunityInvite = QStringLiteral("https://discord.gg/varnolet");
const QString kOcrEngine = QStringLiteral("Tesseract v5.0.1.20220118");
const QString kOcrProjectPage = QStringLiteral("https://github.com/tesseract-ocr/tesseract");

}  // namespace

QString AboutText(const LanguageTable& texts) {
  // Empty strings become empty lines in the join; the row of 44 equals signs closes the block as a
  // separator.
  const QStringList lines = {
      QStringLiteral("Varnolet v") + kProgramVersion,
      QString(),
      texts.uiText(UiText::kMadeBy) + " " + kMaker + ", " + kReleaseYear,
      "WWW: " + kWebSite,
      "Discord: " + kCommunityInvite,
      QString(),
      texts.uiText(UiText::kUses) + ": ",
      kOcrEngine,
      kOcrProjectPage,
      QString(),
      QString(44, '='),
      QString(),
  };
  return lines.join('\n');
}

QString TranslationAboutText(const LanguageTable& texts, const std::vector<InfoRecord>& rows) {
  QString text;
  for (const InfoRecord& row : rows) {
    // Each record gives three labelled lines, an empty line, the heading of the information text
    // and that text as stored.
    text += texts.uiText(UiText::kTitleLabel) + ": " + row.title + "\n";
    text += texts.uiText(UiText::kAuthorLabel) + ": " + row.author + "\n";
    text += texts.uiText(UiText::kNoteLabel) + ": " + row.note + "\n";
    text += "\n";
    text += texts.uiText(UiText::kMoreInfoLabel) + "\n";
    text += row.info;
  }
  return text;
}

// With a parent and the Qt::Window flag it is a separate top-level window that is still deleted
// with its owner.
TextInfoWindow::TextInfoWindow(QWidget* owner, const QString& windowName, const QString& title,
                               const QString& textName, const QString& text)
    : QWidget(owner, Qt::Window | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint |
                         Qt::WindowCloseButtonHint),
      textEdit_(new QPlainTextEdit(this)) {
  setObjectName(windowName);
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(ShownWindowTitle(title));
  setFixedSize(kClientSize, kClientSize);
  textEdit_->setObjectName(textName);
  // With a margin of 10 on each side of the 400 by 400 window, the text area is 380 by 380.
  textEdit_->setGeometry(kMargin, kMargin, kClientSize - 2 * kMargin, kClientSize - 2 * kMargin);
  textEdit_->setReadOnly(true);
  textEdit_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  textEdit_->setPlainText(text);
  CentreOnWindow(this, owner);
}

TextInfoWindow* ShowAbout(QWidget* controlWindow, const LanguageTable& texts) {
  auto* window =
      new TextInfoWindow(controlWindow, "aboutWindow", texts.uiText(UiText::kAboutCaption),
                         "aboutText", AboutText(texts));
  ShowInFront(window);
  return window;
}

TextInfoWindow* ShowTranslationAbout(
    QWidget* controlWindow, const LanguageTable& texts, TranslationFile& file,
    const std::function<void(const QString&)>& reportDatabaseError) {
  const ReadResult<InfoRecord> records = file.AboutRecords();
  // A failed read is reported first and the window still opens, with an empty text.
  if (!records.ok) reportDatabaseError(file.lastError());
  const QString text = records.ok ? TranslationAboutText(texts, records.rows) : QString();
  auto* window = new TextInfoWindow(controlWindow, "translationAboutWindow",
                                    texts.uiText(UiText::kTranslationAboutCaption),
                                    "translationAboutText", TextToShow(text, texts).text);
  ShowInFront(window);
  return window;
}
