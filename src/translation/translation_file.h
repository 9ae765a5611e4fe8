#pragma once

#include <QString>
#include <memory>
#include <optional>

#include "translation/category_table.h"
#include "translation/character_table.h"
#include "translation/config_table.h"
#include "translation/database.h"
#include "translation/info_table.h"
#include "translation/line_table.h"

// Number of rows in each table a translation file's summary shows.
struct TableCounts {
  int lines = 0, categories = 0, characters = 0, configs = 0;
};

// Where the file's content stands: anything read from it earlier is out of date once either
// count has moved.
struct ContentVersion {
  qint64 changesHere = 0;       // rows changed through this connection
  qint64 commitsElsewhere = 0;  // commits by other connections, other programs too
  friend bool operator==(const ContentVersion&, const ContentVersion&) = default;
};

// An open translation file. Its statements live in one class per table; this object is all of
// them over its one connection, so callers hold a single file and call any table's statements on
// it. Every value reaches the database as a bound parameter.
class TranslationFile : public LineTable,
                        public CategoryTable,
                        public CharacterTable,
                        public ConfigTable,
                        public InfoTable {
 public:
  // A window must not freeze while another program holds the file; a command-line tool can wait.
  static constexpr int kInteractiveBusyTimeoutMs = 300;

  static QString PathFor(const QString& name);
  // Opens the translation of that name, "tr/<name>.tr". A name that would lead out of tr/ is
  // refused like a missing file.
  static std::unique_ptr<TranslationFile> OpenByName(
      const QString& name, QString* error, int busyTimeoutMs = Database::kDefaultBusyTimeoutMs,
      bool* locked = nullptr);
  // Opens an existing file; on failure `error` gets a reason naming the file, and `locked` says
  // whether another program's lock was the reason. Adds the lookup index when the file lacks it
  // and can be written.
  static std::unique_ptr<TranslationFile> Open(const QString& path, QString* error,
                                               int busyTimeoutMs = Database::kDefaultBusyTimeoutMs,
                                               bool* locked = nullptr);
  // Opens an existing file for reading only: the file is not changed in any way.
  static std::unique_ptr<TranslationFile> OpenReadOnly(const QString& path, QString* error);
  // Creates a new file with the five tables and the one row of i; fails if the file exists.
  static bool Create(const QString& path, QString* error);

  QString lastError() const { return database_->lastError(); }
  bool lastErrorWasFileGone() const { return database_->lastErrorWasFileGone(); }
  bool lastErrorWasLock() const { return database_->lastErrorWasLock(); }
  QString path() const { return database_->path(); }
  Database& database() { return *database_; }

  // Whether the five tables of a translation are there; an empty or foreign SQLite file opens
  // but has none of them. True when the check itself fails.
  bool HasTranslationTables();
  std::optional<TableCounts> CountRows();
  // Nothing when the file cannot be read.
  std::optional<ContentVersion> Version();
  // The first column of the program's schema ("table.column") that the file lacks; nullopt when
  // it has them all; "" with `error` set when the check failed.
  std::optional<QString> MissingColumn(QString* error);
  // Takes the file out of write-ahead logging, so that it is one file again: no connection to it
  // leaves -wal and -shm files behind. Nothing else in it changes.
  static bool LeaveWriteAheadLog(const QString& path, QString* error);
  bool BeginBatch();
  // Always issued after a batch, also when statements inside it failed. A COMMIT that fails is
  // rolled back, so no transaction stays open to hold the file locked; lastError() keeps the
  // reason.
  bool CommitBatch();
  // Undoes a batch given up before its end; lastError() keeps the failure that led here.
  void RollBackBatch();

 private:
  explicit TranslationFile(std::unique_ptr<Database> database);

  std::unique_ptr<Database> database_;
  // Asked before lookups that reuse what they read earlier: prepared once.
  std::optional<Statement> dataVersion_;
};
