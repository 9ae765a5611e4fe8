#include "translation/database_error_text.h"

#include "settings/language_table.h"
#include "translation/translation_file.h"

namespace {

// UI text key
constexpr int kFileGone = 214;

}  // namespace

QString DatabaseErrorText(const TranslationFile& file, const LanguageTable& texts) {
  if (file.lastErrorWasFileGone()) return texts.uiText(kFileGone).arg(file.path());
  return file.lastError();
}
