#pragma once

#include <QString>
#include <functional>
#include <vector>

#include "translation/database.h"

// What the table classes share: reading rows, inserting with the new rowid, the batch (one
// transaction around many statements) and changes that must stay whole.

// Rows read so far and whether the statement ran to its end (error text then in lastError()).
template <typename T>
struct ReadResult {
  std::vector<T> rows;
  bool ok = true;
};

// Every row of the statement, each made by `readRow`; not ok when a step failed.
template <typename Row, typename ReadRow>
ReadResult<Row> ReadRows(Statement& statement, ReadRow readRow) {
  ReadResult<Row> result;
  while (statement.Next()) result.rows.push_back(readRow(statement));
  result.ok = !statement.failed();
  return result;
}

QString FirstText(const Statement& statement);

// Runs an INSERT; the new row's rowid, 0 on failure.
qint64 InsertAndGetRowid(Database& database, Statement& statement);

bool BeginBatch(Database& database);
// A COMMIT that fails is rolled back, so no transaction stays open to hold the file locked.
bool CommitBatch(Database& database);
// Only while a transaction is open, so lastError() keeps the failure that led here.
void RollBackOpenBatch(Database& database);

// Runs `steps` so that either all their changes stay or none does. A savepoint, not a batch, so
// it nests inside an open batch too. False when a step or the end failed; lastError() keeps why.
bool AllOrNothing(Database& database, const std::function<bool()>& steps);
