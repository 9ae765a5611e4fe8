/*
 * Turns a downloaded repository list into table rows and vets a name from it before it becomes a
 * file name. ParseRepositoryList splits the bytes into lines and each line into pipe-separated
 * fields. IsSafeTranslationName applies its own checks before deferring to IsPlainName.
 */
#include "online/repository_list.h"

#include <QRegularExpression>

#include "platform/file_util.h"

namespace {

constexpr int kFieldCount = 5;

}  // namespace

std::vector<TranslationRow> ParseRepositoryList(const QByteArray& list) {
  static const QRegularExpression lineEnd(QStringLiteral("\r\n|\r|\n"));
  QStringList lines = QString::fromUtf8(list).split(lineEnd);
  // A list ending in a line break splits into one final empty piece, which is dropped here so it
  // does not become a row. An empty list splits into one empty piece and so gives no rows.
  if (lines.last().isEmpty()) lines.removeLast();
  std::vector<TranslationRow> rows;
  rows.reserve(lines.size());
  for (const QString& line : lines) {
    QStringList fields = line.split(QLatin1Char('|'));
    while (fields.size() < kFieldCount) fields.append(QString());
    TranslationRow row;
    row.title = fields[0];
    row.language = fields[1];
    row.author = fields[2];
    row.name = fields[3];
    row.url = fields[4];
    rows.push_back(row);
  }
  return rows;
}

bool IsSafeTranslationName(const QString& name) {
  if (name.size() > kMaxTranslationNameLength || name.contains(QStringLiteral(".."))) return false;
  for (const QChar c : name) {
    // A replacement character stands for bytes that were no UTF-8: the name is not known.
    if (c.category() == QChar::Other_Control || c == QChar::ReplacementCharacter) return false;
  }
  return IsPlainName(name);
}
