/*
 * Opens, creates and inspects translation files over one database connection, which the object
 * hands to each table base class it derives from. Open and OpenReadOnly both check that the schema
 * can be read before building the object, and only Open goes on to add indexes. Version keeps one
 * prepared data_version statement across calls and pairs its reading with the connection's own
 * change count. The batch methods pass straight through to free functions over the same
 * connection.
 */
#include "translation/translation_file.h"

#include <QFile>

#include "platform/file_util.h"
#include "translation/translation_schema.h"

// The tables keep references to the connection; the object it points to never moves.
TranslationFile::TranslationFile(std::unique_ptr<Database> database)
    : LineTable(*database),
      CategoryTable(*database),
      CharacterTable(*database),
      ConfigTable(*database),
      InfoTable(*database),
      database_(std::move(database)) {}

std::optional<ContentVersion> TranslationFile::Version() {
  // A statement that has failed is prepared again instead of reused, so one failed read does not
  // make every later Version call fail the same way.
  if (!dataVersion_ || dataVersion_->failed()) {
    dataVersion_.emplace(database_->Prepare(QStringLiteral("PRAGMA data_version")));
  }
  Statement& statement = dataVersion_->Reset();
  const bool read = statement.Next();
  // Read before the reset even when no row came; the value is then unused, because the nullopt
  // return below wins.
  const qint64 commitsElsewhere = statement.Int64(0);
  // Done with the row: a statement left on it would hold the file's read lock.
  statement.Reset();
  if (!read) return std::nullopt;
  return ContentVersion{database_->totalChanges(), commitsElsewhere};
}

QString TranslationFile::PathFor(const QString& name) {
  return QStringLiteral("tr/") + name + QStringLiteral(".tr");
}

std::unique_ptr<TranslationFile> TranslationFile::Open(const QString& path, QString* error,
                                                       int busyTimeoutMs, bool* locked) {
  std::unique_ptr<Database> database = Database::Open(path, error, busyTimeoutMs);
  if (!database) return nullptr;
  if (!SchemaReadable(*database, error)) {
    // Asked while the connection still exists, since the lock flag is that connection's last error
    // and the database is released on return.
    if (locked) *locked = database->lastErrorWasLock();
    return nullptr;
  }
  AddIndexesIfMissing(*database, busyTimeoutMs);
  return std::unique_ptr<TranslationFile>(new TranslationFile(std::move(database)));
}

std::unique_ptr<TranslationFile> TranslationFile::OpenReadOnly(const QString& path,
                                                               QString* error) {
  std::unique_ptr<Database> database = Database::OpenReadOnly(path, error);
  if (!database || !SchemaReadable(*database, error)) return nullptr;
  return std::unique_ptr<TranslationFile>(new TranslationFile(std::move(database)));
}

std::unique_ptr<TranslationFile> TranslationFile::OpenByName(const QString& name, QString* error,
                                                             int busyTimeoutMs, bool* locked) {
  // Refused before PathFor builds any path, so no file is touched and `locked` keeps whatever the
  // caller set.
  if (!IsPlainName(name)) {
    if (error) *error = QStringLiteral("\"%1\": not the name of a translation in tr/").arg(name);
    return nullptr;
  }
  return Open(PathFor(name), error, busyTimeoutMs, locked);
}

bool TranslationFile::Create(const QString& path, QString* error) {
  std::unique_ptr<Database> database = Database::Create(path, error);
  if (!database) return false;
  if (CreateTranslationSchema(*database)) return true;
  if (error) *error = QStringLiteral("%1: %2").arg(path, database->lastError());
  // The connection is closed before the half-made file is removed, so the file is no longer held
  // open when it is deleted.
  database.reset();
  QFile::remove(path);
  return false;
}

std::optional<TableCounts> TranslationFile::CountRows() {
  Statement statement = database_->Prepare(QStringLiteral(
      "SELECT (SELECT COUNT(*) FROM t),(SELECT COUNT(*) FROM ca),(SELECT COUNT(*) FROM a),"
      "(SELECT COUNT(*) FROM c)"));
  // The four counts come from one statement and are read together; a failed step gives nullopt,
  // never partial counts.
  if (!statement.Next()) return std::nullopt;
  return TableCounts{statement.Int(0), statement.Int(1), statement.Int(2), statement.Int(3)};
}

bool TranslationFile::HasTranslationTables() { return HasSchemaTables(*database_); }

std::optional<QString> TranslationFile::MissingColumn(QString* error) {
  return MissingSchemaColumn(*database_, error);
}

bool TranslationFile::LeaveWriteAheadLog(const QString& path, QString* error) {
  const std::unique_ptr<Database> database = Database::Open(path, error);
  if (!database) return false;
  // Setting journal_mode away from WAL makes SQLite fold the log back into the main file.
  if (database->Exec(QStringLiteral("PRAGMA journal_mode=DELETE"))) return true;
  if (error) *error = QStringLiteral("%1: %2").arg(path, database->lastError());
  return false;
}

// The leading :: picks the free function of the same name, which this member would otherwise hide.
bool TranslationFile::BeginBatch() { return ::BeginBatch(*database_); }

bool TranslationFile::CommitBatch() { return ::CommitBatch(*database_); }

void TranslationFile::RollBackBatch() { RollBackOpenBatch(*database_); }
