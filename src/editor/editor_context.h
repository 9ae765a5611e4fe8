#pragma once

#include "info/database_error_box.h"
#include "platform/dialogs.h"
#include "settings/language_table.h"
#include "translation/database_error_text.h"
#include "translation/translation_file.h"

// What every editor operation works with: the file, the boxes and the UI texts.
struct EditorContext {
  TranslationFile& file;
  Dialogs& dialogs;
  const LanguageTable& texts;

  void ReportDatabaseError() const { ::ReportDatabaseError(dialogs, texts, file); }
  QString LastErrorText() const { return DatabaseErrorText(file, texts); }
};
