#pragma once

#include <QByteArray>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

#include "translation/database.h"

// The eleven integers of one capture configuration (a row of table c without its name).
struct CaptureConfig {
  int t1y = 0, t2i = 0, th = 0, w = 0, h = 0, p = 0, twi = 0, the = 0, rl1 = 0, rl2 = 0, rl3 = 0;
  friend bool operator==(const CaptureConfig&, const CaptureConfig&) = default;
};

struct ConfigEntry {
  QString name;
  qint64 rowid = 0;
};

// The translation's information record (table i).
struct InfoRecord {
  QString title, author, note, info, fontName, language, version, url;
  QByteArray icon, font;
  friend bool operator==(const InfoRecord&, const InfoRecord&) = default;
};

// Number of rows in each table a translation file's summary shows.
struct TableCounts {
  int lines = 0, categories = 0, characters = 0, configs = 0;
};

// Rows read so far and whether the statement ran to its end (error text then in lastError()).
template <typename T>
struct ReadResult {
  std::vector<T> rows;
  bool ok = true;
};

// The lookup's queries on table t; each reads the same columns (see LineMatch).
enum class LineQuery {
  kForwardCount,  // in the category at or after the position: how many, and one of them
  kForwardFirst,  // in the category at or after the position: the one with the smallest position
  kBackCount,     // in the category before the position: how many, and one of them
  kBackLast,      // in the category before the position: the one with the largest position
  kNextCategory,  // anywhere in the category: the one with the smallest position
  kChapterCount,  // anywhere in the chapter: how many, and one of them
};

// One row of a LineQuery. For the counting queries `count` is the number of matches and the
// other fields belong to one of them; for the others it is 1 for a found line and 0 for none.
struct LineMatch {
  QString translation;
  qint64 category = 0;
  int position = 0;
  QString speaker;
  qint64 rowid = 0;
  int count = 0;
};

// A category (table ca) with its chapter.
struct CategoryRow {
  qint64 rowid = 0;
  QString name;
  int chapter = 0;
};

// A stored line as a whole-file listing reads it: its key and ending index kept apart.
struct StoredLine {
  qint64 category = 0;
  QString speaker;
  QString key;
  int ending = 0;
  QString translation;
  int mark = 0;
};

// An open translation file: every statement the program runs on it lives here, grouped by table.
// Every value reaches the database as a bound parameter.
class TranslationFile {
 public:
  // A window must not freeze while another program holds the file; a command-line tool can wait.
  static constexpr int kInteractiveBusyTimeoutMs = 300;

  static QString PathFor(const QString& name);
  // Opens the translation of that name, "tr/<name>.tr". A name that would lead out of tr/ is
  // refused like a missing file.
  static std::unique_ptr<TranslationFile> OpenByName(
      const QString& name, QString* error, int busyTimeoutMs = Database::kDefaultBusyTimeoutMs);
  // Opens an existing file; on failure `error` gets a reason naming the file. Adds the lookup
  // index when the file lacks it and can be written.
  static std::unique_ptr<TranslationFile> Open(const QString& path, QString* error,
                                               int busyTimeoutMs = Database::kDefaultBusyTimeoutMs);
  // Opens an existing file for reading only: the file is not changed in any way.
  static std::unique_ptr<TranslationFile> OpenReadOnly(const QString& path, QString* error);
  // Creates a new file with the five tables and the one row of i; fails if the file exists.
  static bool Create(const QString& path, QString* error);

  QString lastError() const { return database_->lastError(); }
  Database& database() { return *database_; }

  // Table t
  qint64 InsertLine(const QString& source, const QString& translation, int position,
                    qint64 category, qint64 character, int mark = 0);
  // Runs one lookup query for `key`. `category` and `position` are ignored where the query does
  // not use them. A failed query sets *ok to false and reads as no match.
  LineMatch FindLine(LineQuery query, const QString& key, qint64 category, qint64 position,
                     int chapter, bool* ok);
  // Every line, category by category in story order.
  ReadResult<StoredLine> LinesInStoryOrder();

  // Table ca
  ReadResult<QString> ChapterNumbers();
  qint64 InsertCategory(const QString& name, int chapter);
  // In story order (rowid).
  ReadResult<CategoryRow> Categories();

  // Table a
  qint64 InsertCharacter(const QString& name);
  // In the order they were added.
  ReadResult<QString> CharacterNames();

  // Table c
  ReadResult<ConfigEntry> ConfigNames();
  // nullopt when there is no such row; *ok false on a database error.
  std::optional<CaptureConfig> ConfigValues(qint64 rowid, bool* ok);
  qint64 InsertConfig(const QString& name, const CaptureConfig& values);

  // Table i: every statement works on all rows.
  ReadResult<InfoRecord> InfoRecords();
  bool UpdateInfo(const InfoRecord& record);

  // All tables
  std::optional<TableCounts> CountRows();
  bool BeginBatch();
  // Always issued after a batch, also when statements inside it failed.
  bool CommitBatch();

 private:
  explicit TranslationFile(std::unique_ptr<Database> database);
  qint64 InsertAndGetRowid(Statement& statement);

  std::unique_ptr<Database> database_;
};
