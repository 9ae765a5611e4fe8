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

  std::optional<TableCounts> CountRows();
  bool BeginBatch();
  // Always issued after a batch, also when statements inside it failed. A COMMIT that fails is
  // rolled back, so no transaction stays open to hold the file locked; lastError() keeps the
  // reason.
  bool CommitBatch();

 private:
  explicit TranslationFile(std::unique_ptr<Database> database);

  std::unique_ptr<Database> database_;
};
