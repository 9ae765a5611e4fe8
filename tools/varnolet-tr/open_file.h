#pragma once

#include <QTextStream>
#include <memory>

#include "translation/translation_file.h"

// Every message of the tool starts with its name, so it stands out in a script's output.
inline QTextStream& ToolError(QTextStream& err) { return err << "varnolet-tr: "; }

// Opens an existing translation file, telling `err` why when it cannot. Commands that only read
// open it read-only, so that not even the lookup index is added.
inline std::unique_ptr<TranslationFile> OpenOrReport(const QString& path, QTextStream& err,
                                                     bool readOnly = false) {
  QString error;
  std::unique_ptr<TranslationFile> file =
      readOnly ? TranslationFile::OpenReadOnly(path, &error) : TranslationFile::Open(path, &error);
  if (!file) ToolError(err) << "cannot open " << error << Qt::endl;
  return file;
}
