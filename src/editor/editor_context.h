#pragma once

#include "platform/dialogs.h"
#include "settings/language_table.h"
#include "translation/database_error_text.h"
#include "translation/translation_file.h"

// What every editor operation works with: the file, the boxes and the UI texts.
struct EditorContext {
  TranslationFile& file;
  Dialogs& dialogs;
  const LanguageTable& texts;

  // The one error box for a failed statement: title "Chyba", the reason.
  void ReportDatabaseError() const {
    dialogs.ShowError(texts.uiText(UiText::kErrorTitle), LastErrorText());
  }
  QString LastErrorText() const { return DatabaseErrorText(file, texts); }
};
