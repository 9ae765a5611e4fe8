/*
 * Runs the prepared statements on table ca, where each category row holds a name (column ca) and a
 * chapter (column k), through the shared Database and ReadRows helpers.
 */
#include "translation/category_table.h"

ReadResult<QString> CategoryTable::ChapterNumbers() {
  // GROUP BY k returns each chapter once, read back as text.
  Statement statement = database_.Prepare(QStringLiteral("SELECT k FROM ca GROUP BY k ORDER BY k"));
  return ReadRows<QString>(statement, FirstText);
}

qint64 CategoryTable::InsertCategory(const QString& name, int chapter) {
  return InsertAndGetRowid(database_,
                           database_.Prepare(QStringLiteral("INSERT INTO ca (ca,k) VALUES (?,?)"))
                               .Bind(1, name)
                               .Bind(2, chapter));
}

ReadResult<CategoryRow> CategoryTable::Categories() {
  Statement statement =
      database_.Prepare(QStringLiteral("SELECT rowid,ca,k FROM ca ORDER BY rowid"));
  return ReadRows<CategoryRow>(statement, [](const Statement& row) -> CategoryRow {
    return {row.Int64(0), row.Text(1), row.Int(2)};
  });
}

std::optional<int> CategoryTable::CategoryChapter(qint64 rowid, bool* ok) {
  Statement statement = database_.Prepare(QStringLiteral("SELECT k FROM ca WHERE rowid=?"));
  statement.Bind(1, rowid);
  const bool found = statement.Next();
  // `ok` reports errors separately, so a missing row (nullopt with ok true) is told apart from a
  // database error.
  if (ok) *ok = !statement.failed();
  if (!found) return std::nullopt;
  return statement.Int(0);
}

bool CategoryTable::UpdateCategory(qint64 rowid, const QString& name, int chapter) {
  return database_.Prepare(QStringLiteral("UPDATE ca SET ca=?,k=? WHERE rowid=?"))
      .Bind(1, name)
      .Bind(2, chapter)
      .Bind(3, rowid)
      .Run();
}
