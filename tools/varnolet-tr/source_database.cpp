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

  const ReadResult<QString> characters = file.CharacterNames();
  if (!characters.ok) return ReadFailed(file, QStringLiteral("characters"), error);
  for (const QString& name : characters.rows) source.characters.append(name);

  const ReadResult<CategoryRow> categories = file.Categories();
  if (!categories.ok) return ReadFailed(file, QStringLiteral("categories"), error);
  QHash<qint64, size_t> categoryIndex;
  for (const CategoryRow& category : categories.rows) {
    categoryIndex[category.rowid] = source.categories.size();
    source.categories.push_back({category.name, category.chapter, {}});
  }

  const ReadResult<StoredLine> lines = file.LinesInStoryOrder();
  if (!lines.ok) return ReadFailed(file, QStringLiteral("lines"), error);
  for (const StoredLine& line : lines.rows) {
    const auto category = categoryIndex.constFind(line.category);
    if (category == categoryIndex.constEnd()) continue;
    source.categories[*category].lines.push_back(
        {line.speaker, SourceWithEnding(line.key, line.ending), line.translation});
  }
  return source;
}
