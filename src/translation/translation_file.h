#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

#include "translation/database.h"

// The eleven integers of one capture configuration (a row of table c without its name).
struct CaptureConfig {
  int t1y = 0, t2i = 0, th = 0, w = 0, h = 0, p = 0, twi = 0, the = 0, rl1 = 0, rl2 = 0, rl3 = 0;
  friend bool operator==(const CaptureConfig&, const CaptureConfig&) = default;
};
// How many values a configuration holds.
inline constexpr size_t kCaptureConfigValueCount = 11;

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

// A line as the editor shows it: the stored key and ending kept apart, the speaker's name.
struct EditorLine {
  qint64 rowid = 0;
  QString source;  // without its ending
  int ending = 0;
  QString translation;
  QString speaker;
  int mark = 0;
};

// Where the order save puts one line of a category.
struct LinePlace {
  qint64 rowid = 0;
  int position = 0;
  int mark = 0;
};

// A character (table a).
struct CharacterRow {
  qint64 rowid = 0;
  QString name;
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
  // The lines of one category by position.
  ReadResult<EditorLine> LinesOfCategory(qint64 category);
  // The lines of every category of a chapter, category by category in story order.
  ReadResult<EditorLine> LinesOfChapter(int chapter);
  // nullopt when there is no such line; *ok false on a database error.
  std::optional<EditorLine> LineById(qint64 rowid, bool* ok);
  // How many other lines of the category have this non-empty key; nullopt on a database error.
  std::optional<int> CountOtherLinesWithKey(const QString& key, qint64 exceptRowid,
                                            qint64 category);
  bool UpdateLine(qint64 rowid, const QString& key, int ending, const QString& translation,
                  qint64 character);
  // A line with an empty source text and no position; its rowid, 0 on failure.
  qint64 InsertBlankLine(qint64 category);
  bool DeleteLine(qint64 rowid);
  // All places in one transaction, all or none. On failure nothing is changed, no transaction
  // stays open and lastError() tells the first failure.
  bool StoreLinePlaces(const std::vector<LinePlace>& places);
  // The largest position of the category, 0 when it has none; nullopt on a database error.
  std::optional<int> LargestPosition(qint64 category);
  // How many lines of the category have exactly this source text; nullopt on a database error.
  std::optional<int> CountLinesWithSource(const QString& source, qint64 category);
  // A recorded line: its translation and character stay at the file's defaults. 0 on failure.
  qint64 InsertRecordedLine(const QString& source, int ending, int position, qint64 category,
                            int mark);

  // Table ca
  ReadResult<QString> ChapterNumbers();
  qint64 InsertCategory(const QString& name, int chapter);
  // In story order (rowid).
  ReadResult<CategoryRow> Categories();
  // nullopt when there is no such category; *ok false on a database error.
  std::optional<int> CategoryChapter(qint64 rowid, bool* ok);
  bool UpdateCategory(qint64 rowid, const QString& name, int chapter);

  // Table a
  qint64 InsertCharacter(const QString& name);
  // In the order they were added.
  ReadResult<QString> CharacterNames();
  // By name, in the database's text order.
  ReadResult<CharacterRow> CharactersByName();
  bool RenameCharacter(qint64 rowid, const QString& name);

  // Table c
  ReadResult<ConfigEntry> ConfigNames();
  // nullopt when there is no such row; *ok false on a database error.
  std::optional<CaptureConfig> ConfigValues(qint64 rowid, bool* ok);
  qint64 InsertConfig(const QString& name, const CaptureConfig& values);
  // The name and the eleven values of a row as text, in column order (NULL as ""); nullopt when
  // there is no such row; *ok false on a database error.
  std::optional<QStringList> ConfigTexts(qint64 rowid, bool* ok);
  // A row with this name and the table's defaults for every value.
  bool InsertConfigNamed(const QString& name);
  // A copy of the row, with all eleven values, named `prefix` + its name.
  bool CopyConfig(const QString& prefix, qint64 rowid);
  bool UpdateConfig(qint64 rowid, const QString& name, const CaptureConfig& values);
  bool DeleteConfig(qint64 rowid);

  // Table i: every statement works on all rows.
  ReadResult<InfoRecord> InfoRecords();
  // Only the columns start-up takes (icon, title, note, font, font name, version) or the About
  // window shows (title, note, author, information), so a file that lacks another column still
  // gives these.
  ReadResult<InfoRecord> AssetRecords();
  ReadResult<InfoRecord> AboutRecords();
  bool UpdateInfo(const InfoRecord& record);
  // Writes the record's texts (not its icon and font); a table without a row gets one.
  bool SaveInfoTexts(const InfoRecord& record);
  bool UpdateInfoIcon(const QByteArray& icon);
  bool UpdateInfoFont(const QByteArray& font);

  // All tables
  std::optional<TableCounts> CountRows();
  bool BeginBatch();
  // Always issued after a batch, also when statements inside it failed. A COMMIT that fails is
  // rolled back, so no transaction stays open to hold the file locked; lastError() keeps the
  // reason.
  bool CommitBatch();

 private:
  explicit TranslationFile(std::unique_ptr<Database> database);
  qint64 InsertAndGetRowid(Statement& statement);
  void RollBackOpenBatch();

  std::unique_ptr<Database> database_;
};
