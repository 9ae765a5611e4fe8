#include "translation/config_table.h"

ReadResult<ConfigEntry> ConfigTable::ConfigNames() {
  Statement statement = database_.Prepare(QStringLiteral("SELECT n,rowid FROM c ORDER BY n"));
  return ReadRows<ConfigEntry>(statement, [](const Statement& row) -> ConfigEntry {
    return {row.Text(0), row.Int64(1)};
  });
}

std::optional<CaptureConfig> ConfigTable::ConfigValues(qint64 rowid, bool* ok) {
  Statement statement = database_.Prepare(
      QStringLiteral("SELECT t1y,t2i,th,w,h,p,twi,the,rl1,rl2,rl3 FROM c WHERE rowid=?"));
  statement.Bind(1, rowid);
  const bool found = statement.Next();
  if (ok) *ok = !statement.failed();
  if (!found) return std::nullopt;
  return CaptureConfig{statement.Int(0), statement.Int(1), statement.Int(2), statement.Int(3),
                       statement.Int(4), statement.Int(5), statement.Int(6), statement.Int(7),
                       statement.Int(8), statement.Int(9), statement.Int(10)};
}

namespace {

// Binds the name and the eleven values as parameters 1 to 12, in column order.
Statement& BindConfig(Statement& statement, const QString& name, const CaptureConfig& values) {
  return statement.Bind(1, name)
      .Bind(2, values.bandTop)
      .Bind(3, values.secondLineOffset)
      .Bind(4, values.lineHeight)
      .Bind(5, values.monitorWidth)
      .Bind(6, values.monitorHeight)
      .Bind(7, values.overlayTop)
      .Bind(8, values.bandWidth)
      .Bind(9, values.twoLineHeight)
      .Bind(10, values.scanRow1)
      .Bind(11, values.scanRow2)
      .Bind(12, values.scanRow3);
}

}  // namespace

qint64 ConfigTable::InsertConfig(const QString& name, const CaptureConfig& values) {
  Statement statement =
      database_.Prepare(QStringLiteral("INSERT INTO c (n,t1y,t2i,th,w,h,p,twi,the,rl1,rl2,rl3) "
                                       "VALUES (?,?,?,?,?,?,?,?,?,?,?,?)"));
  return InsertAndGetRowid(database_, BindConfig(statement, name, values));
}

std::optional<QStringList> ConfigTable::ConfigTexts(qint64 rowid, bool* ok) {
  constexpr int kColumns = 12;
  Statement statement = database_.Prepare(
      QStringLiteral("SELECT n,t1y,t2i,th,w,h,p,twi,the,rl1,rl2,rl3 FROM c WHERE rowid=?"));
  statement.Bind(1, rowid);
  const bool found = statement.Next();
  if (ok) *ok = !statement.failed();
  if (!found) return std::nullopt;
  QStringList texts;
  for (int column = 0; column < kColumns; ++column) texts << statement.Text(column);
  return texts;
}

bool ConfigTable::InsertConfigNamed(const QString& name) {
  return database_.Prepare(QStringLiteral("INSERT INTO c (n) VALUES (?)")).Bind(1, name).Run();
}

bool ConfigTable::CopyConfig(const QString& prefix, qint64 rowid) {
  return database_
      .Prepare(QStringLiteral("INSERT INTO c (n,t1y,t2i,th,w,h,p,twi,the,rl1,rl2,rl3) "
                              "SELECT ?||n,t1y,t2i,th,w,h,p,twi,the,rl1,rl2,rl3 "
                              "FROM c WHERE rowid=?"))
      .Bind(1, prefix)
      .Bind(2, rowid)
      .Run();
}

bool ConfigTable::UpdateConfig(qint64 rowid, const QString& name, const CaptureConfig& values) {
  Statement statement =
      database_.Prepare(QStringLiteral("UPDATE c SET n=?,t1y=?,t2i=?,th=?,w=?,h=?,p=?,twi=?,the=?,"
                                       "rl1=?,rl2=?,rl3=? WHERE rowid=?"));
  return BindConfig(statement, name, values).Bind(13, rowid).Run();
}

bool ConfigTable::DeleteConfig(qint64 rowid) {
  return database_.Prepare(QStringLiteral("DELETE FROM c WHERE rowid=?")).Bind(1, rowid).Run();
}
