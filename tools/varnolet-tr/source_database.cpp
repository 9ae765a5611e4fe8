#include "source_database.h"

#include <QHash>

#include "capture/ocr_text.h"

namespace {

bool Fail(TranslationFile& file, const QString& what, QString* error) {
  if (error) *error = QStringLiteral("%1: %2").arg(what, file.lastError());
  return false;
}

bool WriteRows(TranslationFile& file, const TranslationSource& source, QString* error) {
  if (!file.UpdateInfo(source.info)) return Fail(file, QStringLiteral("information record"), error);
  for (const SourceConfig& config : source.configs) {
    if (file.InsertConfig(config.name, config.values) == 0) {
      return Fail(file, QStringLiteral("configuration \"%1\"").arg(config.name), error);
    }
  }
  QHash<QString, qint64> characters;
  for (const QString& name : source.characters) {
    characters[name] = file.InsertCharacter(name);
    if (characters[name] == 0) {
      return Fail(file, QStringLiteral("character \"%1\"").arg(name), error);
    }
  }
  for (const SourceCategory& category : source.categories) {
    const qint64 rowid = file.InsertCategory(category.name, category.chapter);
    if (rowid == 0) return Fail(file, QStringLiteral("category \"%1\"").arg(category.name), error);
    for (int position = 0; position < static_cast<int>(category.lines.size()); ++position) {
      const SourceLine& line = category.lines[position];
      if (file.InsertLine(line.source, line.translation, position, rowid,
                          characters.value(line.speaker)) == 0) {
        return Fail(file, QStringLiteral("line \"%1\"").arg(line.source), error);
      }
    }
  }
  return true;
}

std::nullopt_t ReadFailed(TranslationFile& file, const QString& what, QString* error) {
  Fail(file, what, error);
  return std::nullopt;
}

QString SourceWithEnding(const QString& key, int ending) {
  const bool known = ending >= 0 && ending < static_cast<int>(EndingTable.size());
  return known ? key + EndingTable[ending] : key;
}

}  // namespace

bool WriteTranslationSource(TranslationFile& file, const TranslationSource& source,
                            QString* error) {
  if (!file.BeginBatch()) return Fail(file, QStringLiteral("begin"), error);
  const bool written = WriteRows(file, source, error);
  const bool committed = file.CommitBatch();
  if (written && !committed) return Fail(file, QStringLiteral("commit"), error);
  return written;
}

// The export needs whole tables, which no part of the program reads, so its three queries live
// here rather than in TranslationFile.
std::optional<TranslationSource> ReadTranslationSource(TranslationFile& file, QString* error) {
  TranslationSource source;
  const ReadResult<InfoRecord> info = file.InfoRecords();
  if (!info.ok) return ReadFailed(file, QStringLiteral("information record"), error);
  if (!info.rows.empty()) source.info = info.rows.back();

  const ReadResult<ConfigEntry> names = file.ConfigNames();
  if (!names.ok) return ReadFailed(file, QStringLiteral("configurations"), error);
  for (const ConfigEntry& entry : names.rows) {
    bool ok = false;
    const std::optional<CaptureConfig> values = file.ConfigValues(entry.rowid, &ok);
    if (!ok) return ReadFailed(file, QStringLiteral("configurations"), error);
    if (values) source.configs.push_back({entry.name, *values});
  }

  Database& database = file.database();
  Statement characters = database.Prepare(QStringLiteral("SELECT a FROM a ORDER BY rowid"));
  while (characters.Next()) source.characters.append(characters.Text(0));
  if (characters.failed()) return ReadFailed(file, QStringLiteral("characters"), error);

  QHash<qint64, size_t> categoryIndex;
  Statement categories =
      database.Prepare(QStringLiteral("SELECT rowid,ca,k FROM ca ORDER BY rowid"));
  while (categories.Next()) {
    categoryIndex[categories.Int64(0)] = source.categories.size();
    source.categories.push_back({categories.Text(1), categories.Int(2), {}});
  }
  if (categories.failed()) return ReadFailed(file, QStringLiteral("categories"), error);

  Statement lines = database.Prepare(
      QStringLiteral("SELECT t.c,a.a,t.so,t.e,t.ta FROM t LEFT JOIN a ON a.rowid=t.a "
                     "ORDER BY t.c,t.p,t.rowid"));
  while (lines.Next()) {
    const auto category = categoryIndex.constFind(lines.Int64(0));
    if (category == categoryIndex.constEnd()) continue;
    source.categories[*category].lines.push_back(
        {lines.Text(1), SourceWithEnding(lines.Text(2), lines.Int(3)), lines.Text(4)});
  }
  if (lines.failed()) return ReadFailed(file, QStringLiteral("lines"), error);
  return source;
}
