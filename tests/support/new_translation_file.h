#pragma once

#include <QString>
#include <memory>

#include "translation/translation_file.h"

// Creates a translation file from the schema at `path` and opens it. Fails the running test and
// returns null when either step does not work.
std::unique_ptr<TranslationFile> NewTranslationFile(const QString& path);
