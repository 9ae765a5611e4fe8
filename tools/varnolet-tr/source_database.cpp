/*
 * Converts between a translation file and its in-memory text form. Writing runs in one batch: the
 * information record, then configurations, then characters, then categories with their lines in
 * story order. Reading loads each table, rejects anything the text form cannot name or carry, then
 * formats and re-parses the result. It returns the source only when what comes back equals what
 * was read, so export and import round-trip. Errors join a short description of the part with the
 * file's last error.
 */
#include "source_database.h"

#include <QHash>
#include <QSet>
#include <QStringList>

#include "text/ocr_text.h"

namespace {

// error may be null, in which case only false is returned.
bool Fail(TranslationFile& file, const QString& what, QString* error) {
  if (error) *error = QStringLiteral("%1: %2").arg(what, file.lastError());
  return false;
}

bool WriteRows(TranslationFile& file, const TranslationSource& source, QString* error) {
  // The information record is updated, not inserted, so the file keeps one record.
  if (!file.UpdateInfo(source.info)) return Fail(file, QStringLiteral("information record"), error);
  for (const SourceConfig& config : source.configs) {
    const qint64 rowid = file.InsertConfig(config.name, config.values);
    // An insert returns rowid 0 on failure. The style is stored in a separate call on the new row.
    if (rowid == 0 || !file.SetConfigStyle(rowid, config.style)) {
      return Fail(file, QStringLiteral("configuration \"%1\"").arg(config.name), error);
    }
  }
  // Maps each character name to its rowid, so that lines can refer to their speaker by name.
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
    // A line's position is its 0-based index in the category's list, which keeps the story order
    // that reading relies on.
    for (int position = 0; position < static_cast<int>(category.lines.size()); ++position) {
      const SourceLine& line = category.lines[position];
      if (file.InsertLine(line.source, line.translation, position, rowid,
                          characters.value(line.speaker), line.mark) == 0) {
        return Fail(file, QStringLiteral("line \"%1\"").arg(line.source), error);
      }
    }
  }
  return true;
}

// Returns nullopt_t, so a caller returning std::optional can return this result directly.
std::nullopt_t ReadFailed(TranslationFile& file, const QString& what, QString* error) {
  Fail(file, what, error);
  return std::nullopt;
}

std::nullopt_t Unrepresentable(const QString& what, QString* error) {
  if (error) *error = what;
  return std::nullopt;
}

// The text form names configurations, characters and categories; a name it cannot write, or
// one that would stand for two rows, would change the file on the way back.
std::optional<QString> NameProblem(const QString& kind, const QStringList& names) {
  // For example, the names {"A", "", "B"} give "a configuration has no name", and {"A", "A"} give
  // "two configurations are named \"A\"".
  QSet<QString> seen;
  for (const QString& name : names) {
    if (name.isEmpty()) return QStringLiteral("a %1 has no name").arg(kind);
    if (seen.contains(name)) return QStringLiteral("two %1s are named \"%2\"").arg(kind, name);
    seen.insert(name);
  }
  return std::nullopt;
}

QString SourceWithEnding(const QString& key, int ending) {
  // An ending index outside EndingTable leaves the key unchanged.
  const bool known = ending >= 0 && ending < static_cast<int>(EndingTable.size());
  return known ? key + EndingTable[ending] : key;
}

// Import stores a line's key and ending by detecting the ending in the text; a stored pair that
// detection would not give back cannot be written as one text.
bool EndingRoundTrips(const StoredLine& line) {
  // The key and ending are joined, detected and stripped again. Both the detected index and the
  // stripped text must equal the stored ones.
  const QString text = SourceWithEnding(line.key, line.ending);
  const int detected = DetectEnding(text);
  return detected == line.ending && StripEnding(text, detected) == line.key;
}

std::optional<QString> LineProblem(const SourceCategory* category, const StoredLine& line) {
  // A line whose category rowid matches no read category has nowhere to go in the text form.
  if (!category) return QStringLiteral("line \"%1\" belongs to no category").arg(line.key);
  if (!EndingRoundTrips(line)) {
    // The place is the line's 1-based position, since it has not been appended yet.
    return QStringLiteral("%1: \"%2\" has the ending index %3, which its text cannot carry")
        .arg(StoryPlace(category->name, static_cast<int>(category->lines.size()) + 1), line.key,
             QString::number(line.ending));
  }
  return std::nullopt;
}

// The first part of the file that would read back otherwise, for a message the user can act on.
QString FirstDifference(const TranslationSource& file, const TranslationSource& reread) {
  // Parts are compared in the order the text form writes them, so the first mismatch reported is
  // the earliest one in the text.
  if (!(file.info == reread.info)) return QStringLiteral("the information record");
  if (file.configs != reread.configs) return QStringLiteral("the configurations");
  if (file.characters != reread.characters) return QStringLiteral("the characters");
  // Only categories present in both are walked. Lines are compared first, so a difference can be
  // reported at a line; the whole-category comparison then catches a different name, chapter or
  // line count.
  for (size_t c = 0; c < file.categories.size() && c < reread.categories.size(); ++c) {
    const SourceCategory& category = file.categories[c];
    const SourceCategory& again = reread.categories[c];
    for (size_t l = 0; l < category.lines.size() && l < again.lines.size(); ++l) {
      if (!(category.lines[l] == again.lines[l])) {
        return StoryPlace(category.name, static_cast<int>(l) + 1);
      }
    }
    if (!(category == again)) return QStringLiteral("category \"%1\"").arg(category.name);
  }
  // Reached when the common categories match, so the difference lies in how many categories there
  // are.
  return QStringLiteral("the categories");
}

}  // namespace

bool WriteTranslationSource(TranslationFile& file, const TranslationSource& source,
                            QString* error) {
  // If the batch cannot start, nothing is written.
  if (!file.BeginBatch()) return Fail(file, QStringLiteral("begin"), error);
  const bool written = WriteRows(file, source, error);
  // The batch is committed even after a failed write, so it is always closed. The write's own
  // message is kept over any commit failure.
  const bool committed = file.CommitBatch();
  if (written && !committed) return Fail(file, QStringLiteral("commit"), error);
  return written;
}

std::optional<TranslationSource> ReadTranslationSource(TranslationFile& file, QString* error) {
  TranslationSource source;
  const ReadResult<InfoRecord> info = file.InfoRecords();
  if (!info.ok) return ReadFailed(file, QStringLiteral("information record"), error);
  // The text form carries exactly one record, so zero or several cannot be exported.
  if (info.rows.size() != 1) {
    return Unrepresentable(QStringLiteral("the file holds %1 information records, the text form "
                                          "exactly one")
                               .arg(info.rows.size()),
                           error);
  }
  source.info = info.rows.front();

  const ReadResult<ConfigEntry> names = file.ConfigNames();
  if (!names.ok) return ReadFailed(file, QStringLiteral("configurations"), error);
  QStringList configNames;
  for (const ConfigEntry& entry : names.rows) {
    bool ok = false;
    // ok false means the read failed. A configuration whose values come back empty is not copied,
    // but its name is still checked below.
    const std::optional<CaptureConfig> values = file.ConfigValues(entry.rowid, &ok);
    const std::optional<TextStyle> style = file.ConfigStyle(entry.rowid);
    if (!ok || !style) return ReadFailed(file, QStringLiteral("configurations"), error);
    if (values) source.configs.push_back({entry.name, *values, *style});
    configNames.append(entry.name);
  }
  SortConfigsByName(source.configs);
  if (auto problem = NameProblem(QStringLiteral("configuration"), configNames)) {
    return Unrepresentable(*problem, error);
  }

  const ReadResult<QString> characters = file.CharacterNames();
  if (!characters.ok) return ReadFailed(file, QStringLiteral("characters"), error);
  for (const QString& name : characters.rows) source.characters.append(name);
  if (auto problem = NameProblem(QStringLiteral("character"), source.characters)) {
    return Unrepresentable(*problem, error);
  }

  const ReadResult<CategoryRow> categories = file.Categories();
  if (!categories.ok) return ReadFailed(file, QStringLiteral("categories"), error);
  QHash<qint64, size_t> categoryIndex;
  for (const CategoryRow& category : categories.rows) {
    // A nameless category could not be written, since the text form refers to categories by name.
    if (category.name.isEmpty())
      return Unrepresentable(QStringLiteral("a category has no name"), error);
    if (category.chapter < 0) {
      return Unrepresentable(
          QStringLiteral("category \"%1\" is in chapter %2; the text form holds chapters from 0 up")
              .arg(category.name)
              .arg(category.chapter),
          error);
    }
    // Maps each category's rowid to its index in source.categories, so lines can be attached to
    // it.
    categoryIndex[category.rowid] = source.categories.size();
    source.categories.push_back({category.name, category.chapter, {}});
  }

  const ReadResult<StoredLine> lines = file.LinesInStoryOrder();
  if (!lines.ok) return ReadFailed(file, QStringLiteral("lines"), error);
  for (const StoredLine& line : lines.rows) {
    const auto index = categoryIndex.constFind(line.category);
    // category is null when the line's category rowid was not read, and LineProblem then returns a
    // problem, so it is never dereferenced null.
    SourceCategory* category =
        index == categoryIndex.constEnd() ? nullptr : &source.categories[*index];
    if (auto problem = LineProblem(category, line)) return Unrepresentable(*problem, error);
    // The key is stored with its ending appended, the single text that import splits again by
    // detection.
    category->lines.push_back(
        {line.speaker, SourceWithEnding(line.key, line.ending), line.translation, line.mark});
  }

  // What import would read back must be this very file; anything the checks above missed ends
  // here rather than in a quietly different file.
  const SourceParseResult reread = ParseTranslationSource(FormatTranslationSource(source));
  // The formatted text must parse at all before it can be compared.
  if (!reread.source) {
    return Unrepresentable(
        QStringLiteral("the text form cannot hold this file: %1").arg(reread.problem), error);
  }
  // Any difference in the re-read copy is reported at the first part where it occurs.
  if (!(*reread.source == source)) {
    return Unrepresentable(QStringLiteral("the text form cannot hold this file: %1 reads back "
                                          "otherwise")
                               .arg(FirstDifference(source, *reread.source)),
                           error);
  }
  return source;
}
