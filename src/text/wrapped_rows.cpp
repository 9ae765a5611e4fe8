#include "text/wrapped_rows.h"

namespace {

// A row ends in a word broken over the next one: a letter and a hyphen, and the next row goes on
// with a small letter. A dash between words ("then - later") has a space before it.
bool BreaksWord(const QString& row, const QString& next) {
  return row.size() >= 2 && row.endsWith(u'-') && row[row.size() - 2].isLetter() &&
         !next.isEmpty() && next[0].isLower();
}

}  // namespace

QString JoinWrappedRows(const QStringList& rows) {
  QString line;
  for (const QString& raw : rows) {
    const QString row = raw.trimmed();
    if (row.isEmpty()) continue;
    if (line.isEmpty()) {
      line = row;
    } else if (BreaksWord(line, row)) {
      line.chop(1);
      line += row;
    } else {
      line += u' ';
      line += row;
    }
  }
  return line;
}
