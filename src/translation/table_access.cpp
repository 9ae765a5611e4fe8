/*
 * Shared statement steps for the table classes: an insert returning the new rowid, a batch opened
 * by BeginBatch and ended by CommitBatch, and AllOrNothing, which wraps steps in a savepoint so it
 * can also nest inside an open batch.
 */
#include "translation/table_access.h"

QString FirstText(const Statement& statement) { return statement.Text(0); }

qint64 InsertAndGetRowid(Database& database, Statement& statement) {
  return statement.Run() ? database.lastInsertRowid() : 0;
}

bool BeginBatch(Database& database) { return database.Exec(QStringLiteral("BEGIN TRANSACTION")); }

bool CommitBatch(Database& database) {
  if (database.Exec(QStringLiteral("COMMIT"))) return true;
  RollBackOpenBatch(database);
  return false;
}

void RollBackOpenBatch(Database& database) {
  if (database.inTransaction()) database.Exec(QStringLiteral("ROLLBACK"));
}

bool AllOrNothing(Database& database, const std::function<bool()>& steps) {
  const bool outermost = !database.inTransaction();
  if (!database.Exec(QStringLiteral("SAVEPOINT all_or_nothing"))) return false;
  if (steps() && database.Exec(QStringLiteral("RELEASE all_or_nothing"))) return true;
  // Outside a transaction the savepoint began one, so everything rolls back; inside a batch, only
  // the savepoint's changes are undone and then released, leaving the batch open.
  if (outermost) {
    RollBackOpenBatch(database);
  } else {
    database.Exec(QStringLiteral("ROLLBACK TO all_or_nothing"));
    database.Exec(QStringLiteral("RELEASE all_or_nothing"));
  }
  return false;
}
