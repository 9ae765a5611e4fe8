#include "text/wrapped_rows.h"

namespace {

// A row ends in a word that goes on in the next one: a letter and a hyphen, and the next row goes
// on with a small letter. A dash between words ("then - later") has a space before it.
bool WordGoesOn(const QString& row, const QString& next) {
  return row.size() >= 2 && row.endsWith(u'-') && row[row.size() - 2].isLetter() &&
         !next.isEmpty() && next[0].isLower();
}

}  // namespace

QString JoinWrappedRows(const QStringList& rows, RowEndHyphen hyphen) {
  QString line;
  for (const QString& raw : rows) {
    const QString row = raw.trimmed();
    if (row.isEmpty()) continue;
    if (line.isEmpty()) {
      line = row;
      continue;
    }
    if (WordGoesOn(line, row)) {
      if (hyphen == RowEndHyphen::kWordBroken) line.chop(1);
    } else {
      line += u' ';
    }
    line += row;
  }
  return line;
}
