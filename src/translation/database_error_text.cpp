/*
 * Picks the text for the file's last failure: a file deleted or replaced first, then a lock, else
 * the engine's own message.
 */
#include "translation/database_error_text.h"

#include "settings/language_table.h"
#include "translation/translation_file.h"

QString DatabaseErrorText(const TranslationFile& file, const LanguageTable& texts) {
  if (file.lastErrorWasFileGone()) return texts.uiText(UiText::kFileGone).arg(file.path());
  if (file.lastErrorWasLock()) return texts.uiText(UiText::kFileLocked).arg(file.path());
  return file.lastError();
}
