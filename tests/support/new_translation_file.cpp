#include "support/new_translation_file.h"

#include <gtest/gtest.h>

std::unique_ptr<TranslationFile> NewTranslationFile(const QString& path) {
  QString error;
  if (!TranslationFile::Create(path, &error)) {
    ADD_FAILURE() << "cannot create " << path.toStdString() << ": " << error.toStdString();
    return nullptr;
  }
  auto file = TranslationFile::Open(path, &error);
  if (!file) ADD_FAILURE() << "cannot open " << path.toStdString() << ": " << error.toStdString();
  return file;
}
