#include "commands.h"
#include "open_file.h"
#include "translation/lookup.h"

namespace {

QString ReadRecognisedLine(QIODevice& in) {
  QString line = QString::fromUtf8(in.readLine());
  if (line.endsWith(u'\n')) line.chop(1);
  if (line.endsWith(u'\r')) line.chop(1);
  return line;
}

}  // namespace

int RunLookup(const QString& path, int chapter, QIODevice& in, QTextStream& out, QTextStream& err) {
  std::unique_ptr<TranslationFile> file = OpenOrReport(path, err);
  if (!file) return 1;
  Lookup lookup(*file);
  lookup.SetSelectedChapter(chapter);
  lookup.onError = [&err](const QString& message) {
    err << "database error: " << message << Qt::endl;
  };
  while (!in.atEnd()) {
    const QString shown = lookup.LookupTranslation(ReadRecognisedLine(in));
    const LookupContext& context = lookup.context();
    out << shown << '\t' << (context.uncertainMatch ? 1 : 0) << '\t' << context.currentCategory
        << '\t' << context.lastPosition << Qt::endl;
  }
  return 0;
}
