/*
 * Creates a translation file with the empty schema and, when creation fails, prints Create's error
 * and returns 1.
 */
#include "commands.h"
#include "open_file.h"

int RunNew(const QString& path, QTextStream& err) {
  QString error;
  if (!TranslationFile::Create(path, &error)) {
    ToolError(err) << "cannot create " << error << Qt::endl;
    return 1;
  }
  return 0;
}
