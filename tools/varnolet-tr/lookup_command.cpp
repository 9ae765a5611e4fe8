#include "commands.h"
#include "open_file.h"
#include "translation/lookup.h"

namespace {

// False at the end of input. A pipe may not know it has ended before a read comes back empty.
bool ReadRecognisedLine(QIODevice& in, QString* line) {
  const QByteArray raw = in.readLine();
  if (raw.isEmpty()) return false;
  *line = QString::fromUtf8(raw);
  if (line->endsWith(u'\n')) line->chop(1);
  if (line->endsWith(u'\r')) line->chop(1);
  return true;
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
  QString recognised;
  while (ReadRecognisedLine(in, &recognised)) {
    const QString shown = lookup.LookupTranslation(recognised);
    const LookupContext& context = lookup.context();
    out << shown << '\t' << (context.uncertainMatch ? 1 : 0) << '\t' << context.currentCategory
        << '\t' << context.lastPosition << Qt::endl;
  }
  return 0;
}
