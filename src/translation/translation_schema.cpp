#include "translation/translation_schema.h"

namespace {

// The smallest schema every statement of the program works on; column types give the affinities.
constexpr const char* kSchema[] = {
    "CREATE TABLE t (so TEXT, ta TEXT, e INTEGER, p INTEGER, c INTEGER, "
    "a INTEGER, v INTEGER)",
    "CREATE TABLE a (a TEXT)",
    "CREATE TABLE ca (ca TEXT, k INTEGER)",
    "CREATE TABLE c (n TEXT, t1y INTEGER, t2i INTEGER, th INTEGER, w INTEGER, "
    "h INTEGER, p INTEGER, twi INTEGER, the INTEGER, rl1 INTEGER, rl2 INTEGER, "
    "rl3 INTEGER)",
    "CREATE TABLE i (t TEXT, a TEXT, ic BLOB, n TEXT, i TEXT, fn TEXT, l TEXT, "
    "v TEXT, u TEXT, f BLOB)",
    "INSERT INTO i (t,a,n,i,fn,l,v,u) VALUES ('','','','','','','','')",
};

// True when table t has an index, under any name, whose first columns are `columns` (as
// "so,c,p") and that covers every row. A check that fails counts as yes: nothing is tried.
bool HasIndexStartingWith(Database& database, const QString& columns) {
  Statement statement = database.Prepare(QStringLiteral(
      "SELECT 1 FROM pragma_index_list('t') AS l WHERE l.partial=0 AND "
      "(SELECT group_concat(lower(c.name), ',') FROM (SELECT name FROM pragma_index_info(l.name) "
      "WHERE seqno<?1 ORDER BY seqno) AS c)=?2"));
  statement.Bind(1, static_cast<int>(columns.count(u',') + 1)).Bind(2, columns);
  return statement.Next() || statement.failed();
}

bool HasLineTable(Database& database) {
  return database
      .Prepare(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type='table' AND name='t'"))
      .Next();
}

}  // namespace

bool CreateTranslationSchema(Database& database) {
  bool ok = database.Exec(QStringLiteral("BEGIN TRANSACTION"));
  for (const char* statement : kSchema) ok = ok && database.Exec(QString::fromLatin1(statement));
  return ok && database.Exec(QStringLiteral("COMMIT"));
}

bool SchemaReadable(Database& database, QString* error) {
  if (database.Prepare(QStringLiteral("SELECT COUNT(*) FROM sqlite_master")).Run()) return true;
  if (error) *error = QStringLiteral("%1: %2").arg(database.path(), database.lastError());
  return false;
}

// Every lookup compares t.so for equality; on a large file without an index each comparison
// scans the whole table, and with an index on so alone a line that occurs thousands of times
// still visits every occurrence. The index on (so, c, p) serves the searches in a scene directly.
// The editor lists a category's lines by position: the index on (c, p) gives them in that order
// (rowid last) without sorting the whole table. An index is not a table, so readers of the file
// see no change. The indexes are only a gain: a file that cannot be written now (read-only, or
// locked by another writer) is left as it is, without waiting for the lock.
void AddIndexesIfMissing(Database& database, int busyTimeoutMs) {
  if (!HasLineTable(database)) return;
  const struct {
    const char* columns;
    const char* create;
  } indexes[] = {
      {"so,c,p", "CREATE INDEX IF NOT EXISTS t_so_c_p ON t(so,c,p)"},
      {"c,p", "CREATE INDEX IF NOT EXISTS t_c_p ON t(c,p)"},
  };
  bool waitChanged = false;
  for (const auto& index : indexes) {
    if (HasIndexStartingWith(database, QLatin1String(index.columns))) continue;
    if (!waitChanged) database.Exec(QStringLiteral("PRAGMA busy_timeout=0"));
    waitChanged = true;
    database.Exec(QLatin1String(index.create));
  }
  if (waitChanged) database.Exec(QStringLiteral("PRAGMA busy_timeout=%1").arg(busyTimeoutMs));
}

std::optional<QString> MissingSchemaColumn(Database& database, QString* error) {
  // The schema this program makes, made in memory, is the list of what it reads.
  const std::unique_ptr<Database> reference = Database::Create(QStringLiteral(":memory:"), error);
  if (!reference || !CreateTranslationSchema(*reference)) return QString();
  Statement wanted = reference->Prepare(
      QStringLiteral("SELECT m.name,p.name FROM sqlite_master AS m, pragma_table_info(m.name) AS p "
                     "WHERE m.type='table' ORDER BY m.name,p.cid"));
  while (wanted.Next()) {
    Statement present = database.Prepare(
        QStringLiteral("SELECT 1 FROM pragma_table_info(?1) WHERE name=?2 COLLATE NOCASE"));
    present.Bind(1, wanted.Text(0)).Bind(2, wanted.Text(1));
    if (present.Next()) continue;
    if (present.failed()) {
      if (error) *error = database.lastError();
      return QString();
    }
    return wanted.Text(0) + QLatin1Char('.') + wanted.Text(1);
  }
  return std::nullopt;
}

bool HasSchemaTables(Database& database) {
  Statement statement =
      database.Prepare(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type='table' AND "
                                      "name IN ('t','a','ca','c','i')"));
  if (!statement.Next()) return statement.failed();
  return statement.Int(0) == 5;
}
