/*
 * Reads the whole translation file into its text-form structure and prints it. Any read or
 * representation problem is reported, prints nothing on standard output and returns 1.
 */
#include "commands.h"
#include "open_file.h"
#include "source_database.h"

int RunExport(const QString& path, QTextStream& out, QTextStream& err) {
  std::unique_ptr<TranslationFile> file = OpenOrReport(path, err, /*readOnly=*/true);
  if (!file) return 1;
  QString error;
  const std::optional<TranslationSource> source = ReadTranslationSource(*file, &error);
  if (!source) {
    ToolError(err) << "cannot export " << path << ": " << error << Qt::endl;
    return 1;
  }
  out << FormatTranslationSource(*source) << Qt::flush;
  return 0;
}
