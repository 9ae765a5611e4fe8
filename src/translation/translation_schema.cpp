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

// True when table t has an index, under any name, whose first columns are so, c and p and that
// covers every row, so the lookup's queries in context find their few rows in it. A check that
// fails counts as yes: nothing is tried.
bool HasLookupIndex(Database& database) {
  Statement statement = database.Prepare(QStringLiteral(
      "SELECT 1 FROM pragma_index_list('t') AS l WHERE l.partial=0 AND "
      "(SELECT group_concat(lower(c.name), ',') FROM (SELECT name FROM pragma_index_info(l.name) "
      "WHERE seqno<3 ORDER BY seqno) AS c)='so,c,p'"));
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
// An index is not a table, so readers of the file see no change. The index is only a gain: a file
// that cannot be written now (read-only, or locked by another writer) is left as it is, without
// waiting for the lock.
void AddLookupIndexIfMissing(Database& database, int busyTimeoutMs) {
  if (!HasLineTable(database) || HasLookupIndex(database)) return;
  database.Exec(QStringLiteral("PRAGMA busy_timeout=0"));
  database.Exec(QStringLiteral("CREATE INDEX IF NOT EXISTS t_so_c_p ON t(so,c,p)"));
  database.Exec(QStringLiteral("PRAGMA busy_timeout=%1").arg(busyTimeoutMs));
}
