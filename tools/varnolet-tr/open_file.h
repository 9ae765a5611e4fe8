#pragma once

#include <QTextStream>
#include <memory>

#include "translation/translation_file.h"

// Opens an existing translation file, telling `err` why when it cannot.
inline std::unique_ptr<TranslationFile> OpenOrReport(const QString& path, QTextStream& err) {
  QString error;
  std::unique_ptr<TranslationFile> file = TranslationFile::Open(path, &error);
  if (!file) err << "cannot open " << error << Qt::endl;
  return file;
}
