#include "commands.h"
#include "translation/translation_file.h"

int RunNew(const QString& path, QTextStream& err) {
  QString error;
  if (!TranslationFile::Create(path, &error)) {
    err << "cannot create " << error << Qt::endl;
    return 1;
  }
  return 0;
}
