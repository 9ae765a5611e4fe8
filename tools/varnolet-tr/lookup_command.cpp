/*
 * Replays recognised lines through a single Lookup and prints one tab-separated result row per
 * line. A chapter missing from the file only warns. Query failures reported by the lookup's signal
 * are collected, the loop keeps going, and they turn the exit code to 1 at the end.
 */
#include <algorithm>

#include "commands.h"
#include "open_file.h"
#include "translation/lookup.h"

namespace {

// False at the end of input. A pipe may not know it has ended before a read comes back empty.
bool ReadRecognisedLine(QIODevice& in, QString* line) {
  const QByteArray raw = in.readLine();
  // Only an empty read means end of input. A blank line still holds its "\n", so it is looked up
  // like any other.
  if (raw.isEmpty()) return false;
  *line = QString::fromUtf8(raw);
  // LF is chopped before CR, so a CRLF ending loses both characters.
  if (line->endsWith(u'\n')) line->chop(1);
  if (line->endsWith(u'\r')) line->chop(1);
  return true;
}

// kNone, and any value outside the enumeration, prints as "-".
const char* RuleName(MatchRule rule) {
  switch (rule) {
    case MatchRule::kExact:
      return "exact";
    case MatchRule::kTolerant:
      return "tolerant";
    case MatchRule::kNone:
      break;
  }
  return "-";
}

}  // namespace

int RunLookup(const QString& path, int chapter, bool tolerant, QIODevice& in, QTextStream& out,
              QTextStream& err) {
  std::unique_ptr<TranslationFile> file = OpenOrReport(path, err, /*readOnly=*/true);
  if (!file) return 1;
  // If the chapter list cannot be read, no warning is given and the lookup still runs.
  const ReadResult<QString> chapters = file->ChapterNumbers();
  if (chapters.ok && std::find(chapters.rows.begin(), chapters.rows.end(),
                               QString::number(chapter)) == chapters.rows.end()) {
    ToolError(err) << "warning: " << path << " has no chapter " << chapter
                   << "; only its lines of chapter 0 can be found" << Qt::endl;
  }
  // One Lookup serves the whole input, so its context carries over from each line to the next.
  Lookup lookup(*file);
  lookup.SetSelectedChapter(chapter);
  lookup.SetTolerant(tolerant);
  bool failed = false;
  // A failure only sets the flag and reports it; the remaining lines are still looked up.
  QObject::connect(&lookup, &Lookup::queryFailed, [&err, &failed, &path](const QString& message) {
    failed = true;
    ToolError(err) << "cannot read " << path << ": " << message << Qt::endl;
  });
  QString recognised;
  while (ReadRecognisedLine(in, &recognised)) {
    const QString shown = lookup.LookupTranslation(recognised);
    const LookupContext& context = lookup.context();
    out << shown << '\t' << (context.uncertainMatch ? 1 : 0) << '\t' << context.currentCategory
        << '\t' << context.lastPosition << '\t' << RuleName(lookup.lastRule()) << Qt::endl;
  }
  return failed ? 1 : 0;
}
