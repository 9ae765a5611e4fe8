#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <vector>

class LanguageTable;
class QPlainTextEdit;
class TranslationFile;
struct InfoRecord;

// The text of the About window: product, version, maker, contacts and the OCR engine's credit.
QString AboutText(const LanguageTable& texts);

// The text of the About-the-translation window: title, author, note and the information text of
// each record, one after the other.
QString TranslationAboutText(const LanguageTable& texts, const std::vector<InfoRecord>& rows);

// A small read-only text window owned by another window, centred on it and kept on top. It deletes
// itself when closed.
class TextInfoWindow : public QWidget {
  Q_OBJECT

 public:
  TextInfoWindow(QWidget* owner, const QString& windowName, const QString& title,
                 const QString& textName, const QString& text);

  QPlainTextEdit* textEdit() const { return textEdit_; }

 private:
  QPlainTextEdit* textEdit_;
};

// Opens the About window ("aboutWindow", text "aboutText") over the control window.
TextInfoWindow* ShowAbout(QWidget* controlWindow, const LanguageTable& texts);

// Opens the About-the-translation window ("translationAboutWindow", text "translationAboutText").
// When the record cannot be read, `reportDatabaseError` gets the engine's message and the window
// opens with an empty text.
TextInfoWindow* ShowTranslationAbout(
    QWidget* controlWindow, const LanguageTable& texts, TranslationFile& file,
    const std::function<void(const QString&)>& reportDatabaseError);
