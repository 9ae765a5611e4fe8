/*
 * Shows a translation-file failure in one error box under the error title, with either a given
 * reason or the text DatabaseErrorText builds from the file.
 */
#include "info/database_error_box.h"

#include "platform/dialogs.h"
#include "settings/language_table.h"
#include "translation/database_error_text.h"

void ReportDatabaseError(Dialogs& dialogs, const LanguageTable& texts, const QString& reason) {
  dialogs.ShowError(texts.uiText(UiText::kErrorTitle), reason);
}

void ReportDatabaseError(Dialogs& dialogs, const LanguageTable& texts,
                         const TranslationFile& file) {
  ReportDatabaseError(dialogs, texts, DatabaseErrorText(file, texts));
}
