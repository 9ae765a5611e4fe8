#include "translation/database.h"

#include <sqlite3.h>

#include <QFileInfo>
#include <algorithm>
#include <limits>
#include <utility>

bool DatabaseEngineReady() { return sqlite3_initialize() == SQLITE_OK; }

namespace {

QString ErrorText(sqlite3* handle) {
  return QString::fromUtf16(static_cast<const char16_t*>(sqlite3_errmsg16(handle)));
}

void SetError(QString* error, const QString& path, const QString& reason) {
  if (error) *error = QStringLiteral("%1: %2").arg(path, reason);
}

}  // namespace

Statement::Statement(Database* database, sqlite3_stmt* statement, bool failed)
    : database_(database), statement_(statement), failed_(failed) {}

Statement::Statement(Statement&& other) noexcept
    : database_(other.database_),
      statement_(std::exchange(other.statement_, nullptr)),
      failed_(other.failed_),
      hasRow_(other.hasRow_) {}

Statement& Statement::operator=(Statement&& other) noexcept {
  if (this != &other) {
    sqlite3_finalize(statement_);
    database_ = other.database_;
    statement_ = std::exchange(other.statement_, nullptr);
    failed_ = other.failed_;
    hasRow_ = other.hasRow_;
  }
  return *this;
}

Statement::~Statement() { sqlite3_finalize(statement_); }

void Statement::Fail() {
  failed_ = true;
  hasRow_ = false;
  database_->RememberError();
}

Statement& Statement::Bind(int index, qint64 value) {
  if (!failed_ && sqlite3_bind_int64(statement_, index, value) != SQLITE_OK) Fail();
  return *this;
}

Statement& Statement::Bind(int index, int value) { return Bind(index, qint64(value)); }

Statement& Statement::Bind(int index, const QString& value) {
  // A null QString would bind as SQL NULL; a text column should receive the empty text instead.
  const QByteArray utf8 = value.toUtf8();
  if (!failed_ && sqlite3_bind_text(statement_, index, utf8.isNull() ? "" : utf8.constData(),
                                    int(utf8.size()), SQLITE_TRANSIENT) != SQLITE_OK) {
    Fail();
  }
  return *this;
}

Statement& Statement::Bind(int index, const QByteArray& blob) {
  if (!failed_ && sqlite3_bind_blob(statement_, index, blob.isNull() ? "" : blob.constData(),
                                    int(blob.size()), SQLITE_TRANSIENT) != SQLITE_OK) {
    Fail();
  }
  return *this;
}

bool Statement::Next() {
  // An SQL text without a statement prepares to nothing and simply has no rows.
  if (failed_ || !statement_) return false;
  const int result = sqlite3_step(statement_);
  hasRow_ = result == SQLITE_ROW;
  if (result != SQLITE_ROW && result != SQLITE_DONE) Fail();
  return hasRow_;
}

bool Statement::Run() {
  while (Next()) {
  }
  return !failed_;
}

Statement& Statement::Reset() {
  if (statement_) sqlite3_reset(statement_);
  hasRow_ = false;
  return *this;
}

bool Statement::HasValue(int column) const {
  return hasRow_ && sqlite3_column_type(statement_, column) != SQLITE_NULL;
}

int Statement::Int(int column) const {
  // sqlite3_column_int keeps the low 32 bits; a larger value is out of range, not another number.
  return static_cast<int>(std::clamp<qint64>(Int64(column), std::numeric_limits<int>::min(),
                                             std::numeric_limits<int>::max()));
}

qint64 Statement::Int64(int column) const {
  return HasValue(column) ? sqlite3_column_int64(statement_, column) : 0;
}

QString Statement::Text(int column) const {
  if (!HasValue(column)) return QString();
  const auto* text = static_cast<const char16_t*>(sqlite3_column_text16(statement_, column));
  const int bytes = sqlite3_column_bytes16(statement_, column);
  // Not QString::fromUtf16, which would take a leading U+FEFF for a byte order mark and drop it.
  return QStringView(text, bytes / 2).toString();
}

QByteArray Statement::Blob(int column) const {
  if (!HasValue(column)) return QByteArray();
  const int size = sqlite3_column_bytes(statement_, column);
  if (size <= 0) return QByteArray();
  return QByteArray(static_cast<const char*>(sqlite3_column_blob(statement_, column)), size);
}

Database::Database(sqlite3* handle, const QString& path) : handle_(handle), path_(path) {}

// A statement left unfinalised would make a plain close fail and leak the connection; this one
// closes as soon as the last statement is gone.
Database::~Database() { sqlite3_close_v2(handle_); }

std::unique_ptr<Database> Database::OpenWithFlags(const QString& path, int flags, int busyTimeoutMs,
                                                  QString* error) {
  if (path.isEmpty()) {
    if (error) *error = QStringLiteral("no database file name given");
    return nullptr;
  }
  sqlite3* handle = nullptr;
  if (sqlite3_open_v2(path.toUtf8().constData(), &handle, flags, nullptr) != SQLITE_OK) {
    SetError(error, path, handle ? ErrorText(handle) : QStringLiteral("out of memory"));
    sqlite3_close(handle);
    return nullptr;
  }
  sqlite3_busy_timeout(handle, busyTimeoutMs);
  return std::unique_ptr<Database>(new Database(handle, path));
}

std::unique_ptr<Database> Database::Open(const QString& path, QString* error, int busyTimeoutMs) {
  return OpenWithFlags(path, SQLITE_OPEN_READWRITE, busyTimeoutMs, error);
}

std::unique_ptr<Database> Database::OpenReadOnly(const QString& path, QString* error) {
  // Opened for writing where the file allows it, since only such a connection removes the -wal
  // and -shm files of a WAL-mode file when it closes last; query_only keeps it from writing.
  // A write-protected file opens read-only.
  std::unique_ptr<Database> database =
      OpenWithFlags(path, SQLITE_OPEN_READWRITE, kDefaultBusyTimeoutMs, error);
  if (database && !database->Exec(QStringLiteral("PRAGMA query_only = ON"))) {
    SetError(error, path, database->lastError());
    return nullptr;
  }
  return database;
}

std::unique_ptr<Database> Database::Create(const QString& path, QString* error) {
  if (!path.isEmpty() && QFileInfo::exists(path)) {
    SetError(error, path, QStringLiteral("the file already exists"));
    return nullptr;
  }
  return OpenWithFlags(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, kDefaultBusyTimeoutMs,
                       error);
}

Statement Database::Prepare(const QString& sql) {
  const QByteArray utf8 = sql.toUtf8();
  sqlite3_stmt* statement = nullptr;
  const bool failed = sqlite3_prepare_v2(handle_, utf8.constData(), int(utf8.size()), &statement,
                                         nullptr) != SQLITE_OK;
  if (failed) RememberError();
  return Statement(this, statement, failed);
}

bool Database::Exec(const QString& sql) { return Prepare(sql).Run(); }

qint64 Database::lastInsertRowid() const { return sqlite3_last_insert_rowid(handle_); }

qint64 Database::totalChanges() const { return sqlite3_total_changes64(handle_); }

bool Database::inTransaction() const { return sqlite3_get_autocommit(handle_) == 0; }

void Database::RememberError() {
  lastError_ = ErrorText(handle_);
  lastErrorFileGone_ = sqlite3_extended_errcode(handle_) == SQLITE_READONLY_DBMOVED;
  const int primary = sqlite3_errcode(handle_) & 0xff;
  lastErrorLock_ = primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}
