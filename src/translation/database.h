#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <memory>

struct sqlite3;
struct sqlite3_stmt;
class Database;

// One prepared statement, finalised when it goes out of scope. It must not outlive its Database.
// A statement that failed to prepare stays usable: binds do nothing, Next() and Run() give false.
class Statement {
 public:
  Statement(Statement&& other) noexcept;
  Statement& operator=(Statement&& other) noexcept;
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  ~Statement();

  // Parameters are numbered from 1, as in SQL. Texts and blobs are copied at once.
  Statement& Bind(int index, qint64 value);
  Statement& Bind(int index, int value);
  Statement& Bind(int index, const QString& value);
  Statement& Bind(int index, const QByteArray& blob);

  // Steps once; true while a row is available, false at the end or on an error (failed() tells).
  bool Next();
  // Steps to completion; true when the statement ran to its end.
  bool Run();
  // Makes the statement ready to run again with new bindings, so a batch prepares it once. A
  // statement that failed stays failed.
  Statement& Reset();

  // Column reads of the current row; NULL, or no current row, reads as 0, "" or an empty blob.
  // Int reads a value beyond the 32-bit range as the nearest limit.
  int Int(int column) const;
  qint64 Int64(int column) const;
  QString Text(int column) const;
  QByteArray Blob(int column) const;

  bool failed() const { return failed_; }

 private:
  friend class Database;
  Statement(Database* database, sqlite3_stmt* statement, bool failed);
  void Fail();
  bool HasValue(int column) const;

  Database* database_ = nullptr;
  sqlite3_stmt* statement_ = nullptr;
  bool failed_ = false;
  bool hasRow_ = false;
};

// Whether the database engine could be set up; nothing else works without it.
bool DatabaseEngineReady();

// One connection to an SQLite file. Error texts of failed statements are kept for lastError().
class Database {
 public:
  // How long a statement waits for another connection's lock before it fails.
  static constexpr int kDefaultBusyTimeoutMs = 20000;

  // Opens an existing file read-write; never creates one. An empty path fails.
  static std::unique_ptr<Database> Open(const QString& path, QString* error,
                                        int busyTimeoutMs = kDefaultBusyTimeoutMs);
  // Opens an existing file for reading only: nothing in the file can change, and closing it
  // leaves no -wal or -shm file that was not there before.
  static std::unique_ptr<Database> OpenReadOnly(const QString& path, QString* error);
  // Creates a new, empty database file; fails when the path already exists.
  static std::unique_ptr<Database> Create(const QString& path, QString* error);
  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  Statement Prepare(const QString& sql);
  // Prepares and runs one statement that returns no rows.
  bool Exec(const QString& sql);
  qint64 lastInsertRowid() const;
  // Rows inserted, changed or deleted through this connection since it opened: a cheap sign that
  // something read earlier may be out of date.
  qint64 totalChanges() const;
  // True between BEGIN and the end of the transaction (also after a COMMIT that failed).
  bool inTransaction() const;
  QString lastError() const { return lastError_; }
  // The last failure was a write to a file that has been deleted or replaced since it was opened.
  bool lastErrorWasFileGone() const { return lastErrorFileGone_; }
  // The last failure was another connection's lock that outlasted the busy timeout.
  bool lastErrorWasLock() const { return lastErrorLock_; }
  QString path() const { return path_; }

 private:
  friend class Statement;
  Database(sqlite3* handle, const QString& path);
  static std::unique_ptr<Database> OpenWithFlags(const QString& path, int flags, int busyTimeoutMs,
                                                 QString* error);
  void RememberError();

  sqlite3* handle_ = nullptr;
  QString path_;
  QString lastError_;
  bool lastErrorFileGone_ = false;
  bool lastErrorLock_ = false;
};
