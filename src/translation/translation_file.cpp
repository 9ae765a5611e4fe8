#include "translation/translation_file.h"

#include <QFile>

#include "capture/ocr_text.h"
#include "platform/file_util.h"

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

struct LineQuerySql {
  bool counts;
  bool usesCategory;
  bool usesPosition;
  const char* condition;
};

// Parameters: ?1 key, ?2 chapter, ?3 category, ?4 position. Lines whose category does not exist
// join to a NULL chapter and so are never found.
LineQuerySql SqlFor(LineQuery query) {
  switch (query) {
    case LineQuery::kForwardCount:
      return {true, true, true, " AND t.c=?3 AND t.p>=?4"};
    case LineQuery::kForwardFirst:
      return {false, true, true, " AND t.c=?3 AND t.p>=?4 ORDER BY t.p LIMIT 1"};
    case LineQuery::kBackCount:
      return {true, true, true, " AND t.c=?3 AND t.p<?4"};
    case LineQuery::kBackLast:
      // Without an aggregate, so that the ordering really picks the largest position.
      return {false, true, true, " AND t.c=?3 AND t.p<?4 ORDER BY t.p DESC LIMIT 1"};
    case LineQuery::kNextCategory:
      return {false, true, false, " AND t.c=?3 ORDER BY t.p LIMIT 1"};
    case LineQuery::kChapterCount:
      return {true, false, false, ""};
  }
  return {true, false, false, ""};
}

// True when table t has an index, under any name, that starts with column so and covers every
// row, so an equality lookup on so can use it. A check that fails counts as yes: nothing is tried.
bool HasSourceIndex(Database& database) {
  Statement statement = database.Prepare(
      QStringLiteral("SELECT 1 FROM pragma_index_list('t') AS l, pragma_index_info(l.name) AS c "
                     "WHERE l.partial=0 AND c.seqno=0 AND c.name='so' COLLATE NOCASE"));
  return statement.Next() || statement.failed();
}

bool HasLineTable(Database& database) {
  return database
      .Prepare(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type='table' AND name='t'"))
      .Next();
}

int BusyTimeoutMs(Database& database) {
  Statement statement = database.Prepare(QStringLiteral("PRAGMA busy_timeout"));
  statement.Next();
  return statement.Int(0);
}

// Every lookup compares t.so for equality; on a large file without an index each comparison
// scans the whole table. The index holds the key alone: equal keys then come in rowid order, as in
// a scan, so a counting query reports the same one of several matches with and without it. An
// index is not a table, so readers of the file see no change. The index is only a gain: a file that
// cannot be written now (read-only, or locked by another writer) is left as it is, without waiting
// for the lock.
void AddSourceIndexIfMissing(Database& database) {
  if (!HasLineTable(database) || HasSourceIndex(database)) return;
  const int busyTimeoutMs = BusyTimeoutMs(database);
  database.Exec(QStringLiteral("PRAGMA busy_timeout=0"));
  database.Exec(QStringLiteral("CREATE INDEX IF NOT EXISTS t_so ON t(so)"));
  database.Exec(QStringLiteral("PRAGMA busy_timeout=%1").arg(busyTimeoutMs));
}

}  // namespace

TranslationFile::TranslationFile(std::unique_ptr<Database> database)
    : database_(std::move(database)) {}

QString TranslationFile::PathFor(const QString& name) {
  return QStringLiteral("tr/") + name + QStringLiteral(".tr");
}

namespace {

// SQLite reads the file lazily; touching the schema here turns a foreign or damaged file into a
// failed open instead of a failure of every later statement.
bool ReadsAsDatabase(Database& database, const QString& path, QString* error) {
  if (database.Prepare(QStringLiteral("SELECT COUNT(*) FROM sqlite_master")).Run()) return true;
  if (error) *error = QStringLiteral("%1: %2").arg(path, database.lastError());
  return false;
}

}  // namespace

std::unique_ptr<TranslationFile> TranslationFile::Open(const QString& path, QString* error,
                                                       int busyTimeoutMs) {
  std::unique_ptr<Database> database = Database::Open(path, error, busyTimeoutMs);
  if (!database || !ReadsAsDatabase(*database, path, error)) return nullptr;
  AddSourceIndexIfMissing(*database);
  return std::unique_ptr<TranslationFile>(new TranslationFile(std::move(database)));
}

std::unique_ptr<TranslationFile> TranslationFile::OpenReadOnly(const QString& path,
                                                               QString* error) {
  std::unique_ptr<Database> database = Database::OpenReadOnly(path, error);
  if (!database || !ReadsAsDatabase(*database, path, error)) return nullptr;
  return std::unique_ptr<TranslationFile>(new TranslationFile(std::move(database)));
}

std::unique_ptr<TranslationFile> TranslationFile::OpenByName(const QString& name, QString* error,
                                                             int busyTimeoutMs) {
  if (!IsPlainName(name)) {
    if (error) *error = QStringLiteral("\"%1\": not the name of a translation in tr/").arg(name);
    return nullptr;
  }
  return Open(PathFor(name), error, busyTimeoutMs);
}

bool TranslationFile::Create(const QString& path, QString* error) {
  std::unique_ptr<Database> database = Database::Create(path, error);
  if (!database) return false;
  bool ok = database->Exec(QStringLiteral("BEGIN TRANSACTION"));
  for (const char* statement : kSchema) ok = ok && database->Exec(QString::fromLatin1(statement));
  ok = ok && database->Exec(QStringLiteral("COMMIT"));
  if (!ok) {
    if (error) *error = QStringLiteral("%1: %2").arg(path, database->lastError());
    database.reset();
    QFile::remove(path);
  }
  return ok;
}

qint64 TranslationFile::InsertAndGetRowid(Statement& statement) {
  return statement.Run() ? database_->lastInsertRowid() : 0;
}

// Table t

qint64 TranslationFile::InsertLine(const QString& source, const QString& translation, int position,
                                   qint64 category, qint64 character, int mark) {
  const int ending = DetectEnding(source);
  return InsertAndGetRowid(
      database_->Prepare(QStringLiteral("INSERT INTO t (so,ta,e,p,c,a,v) VALUES (?,?,?,?,?,?,?)"))
          .Bind(1, StripEnding(source, ending))
          .Bind(2, translation)
          .Bind(3, ending)
          .Bind(4, position)
          .Bind(5, category)
          .Bind(6, character)
          .Bind(7, mark));
}

ReadResult<StoredLine> TranslationFile::LinesInStoryOrder() {
  ReadResult<StoredLine> result;
  Statement statement = database_->Prepare(
      QStringLiteral("SELECT t.c,a.a,t.so,t.e,t.ta,t.v FROM t LEFT JOIN a ON a.rowid=t.a "
                     "ORDER BY t.c,t.p,t.rowid"));
  while (statement.Next()) {
    result.rows.push_back({statement.Int64(0), statement.Text(1), statement.Text(2),
                           statement.Int(3), statement.Text(4), statement.Int(5)});
  }
  result.ok = !statement.failed();
  return result;
}

LineMatch TranslationFile::FindLine(LineQuery query, const QString& key, qint64 category,
                                    qint64 position, int chapter, bool* ok) {
  const LineQuerySql sql = SqlFor(query);
  Statement statement = database_->Prepare(
      QStringLiteral("SELECT t.ta,t.c,t.p,a.a,t.rowid,%1 FROM t LEFT JOIN ca ON ca.rowid=t.c "
                     "LEFT JOIN a ON a.rowid=t.a WHERE t.so=?1 AND ca.k=?2%2")
          .arg(sql.counts ? QStringLiteral("COUNT(t.rowid)") : QStringLiteral("1"),
               QLatin1String(sql.condition)));
  statement.Bind(1, key).Bind(2, chapter);
  if (sql.usesCategory) statement.Bind(3, category);
  if (sql.usesPosition) statement.Bind(4, position);
  statement.Next();
  if (ok) *ok = !statement.failed();
  LineMatch match;
  match.translation = statement.Text(0);
  match.category = statement.Int64(1);
  match.position = statement.Int(2);
  match.speaker = statement.Text(3);
  match.rowid = statement.Int64(4);
  match.count = statement.Int(5);
  return match;
}

// Table ca

ReadResult<QString> TranslationFile::ChapterNumbers() {
  ReadResult<QString> result;
  Statement statement =
      database_->Prepare(QStringLiteral("SELECT k FROM ca GROUP BY k ORDER BY k"));
  while (statement.Next()) result.rows.push_back(statement.Text(0));
  result.ok = !statement.failed();
  return result;
}

qint64 TranslationFile::InsertCategory(const QString& name, int chapter) {
  return InsertAndGetRowid(database_->Prepare(QStringLiteral("INSERT INTO ca (ca,k) VALUES (?,?)"))
                               .Bind(1, name)
                               .Bind(2, chapter));
}

// Table a

ReadResult<CategoryRow> TranslationFile::Categories() {
  ReadResult<CategoryRow> result;
  Statement statement =
      database_->Prepare(QStringLiteral("SELECT rowid,ca,k FROM ca ORDER BY rowid"));
  while (statement.Next()) {
    result.rows.push_back({statement.Int64(0), statement.Text(1), statement.Int(2)});
  }
  result.ok = !statement.failed();
  return result;
}

qint64 TranslationFile::InsertCharacter(const QString& name) {
  return InsertAndGetRowid(
      database_->Prepare(QStringLiteral("INSERT INTO a (a) VALUES (?)")).Bind(1, name));
}

ReadResult<QString> TranslationFile::CharacterNames() {
  ReadResult<QString> result;
  Statement statement = database_->Prepare(QStringLiteral("SELECT a FROM a ORDER BY rowid"));
  while (statement.Next()) result.rows.push_back(statement.Text(0));
  result.ok = !statement.failed();
  return result;
}

// Table c

ReadResult<ConfigEntry> TranslationFile::ConfigNames() {
  ReadResult<ConfigEntry> result;
  Statement statement = database_->Prepare(QStringLiteral("SELECT n,rowid FROM c ORDER BY n"));
  while (statement.Next()) result.rows.push_back({statement.Text(0), statement.Int64(1)});
  result.ok = !statement.failed();
  return result;
}

std::optional<CaptureConfig> TranslationFile::ConfigValues(qint64 rowid, bool* ok) {
  Statement statement = database_->Prepare(
      QStringLiteral("SELECT t1y,t2i,th,w,h,p,twi,the,rl1,rl2,rl3 FROM c WHERE rowid=?"));
  statement.Bind(1, rowid);
  const bool found = statement.Next();
  if (ok) *ok = !statement.failed();
  if (!found) return std::nullopt;
  return CaptureConfig{statement.Int(0), statement.Int(1), statement.Int(2), statement.Int(3),
                       statement.Int(4), statement.Int(5), statement.Int(6), statement.Int(7),
                       statement.Int(8), statement.Int(9), statement.Int(10)};
}

qint64 TranslationFile::InsertConfig(const QString& name, const CaptureConfig& values) {
  return InsertAndGetRowid(
      database_
          ->Prepare(QStringLiteral("INSERT INTO c (n,t1y,t2i,th,w,h,p,twi,the,rl1,rl2,rl3) "
                                   "VALUES (?,?,?,?,?,?,?,?,?,?,?,?)"))
          .Bind(1, name)
          .Bind(2, values.t1y)
          .Bind(3, values.t2i)
          .Bind(4, values.th)
          .Bind(5, values.w)
          .Bind(6, values.h)
          .Bind(7, values.p)
          .Bind(8, values.twi)
          .Bind(9, values.the)
          .Bind(10, values.rl1)
          .Bind(11, values.rl2)
          .Bind(12, values.rl3));
}

// Table i

ReadResult<InfoRecord> TranslationFile::InfoRecords() {
  ReadResult<InfoRecord> result;
  Statement statement = database_->Prepare(QStringLiteral("SELECT t,a,n,i,fn,l,v,u,ic,f FROM i"));
  while (statement.Next()) {
    result.rows.push_back({statement.Text(0), statement.Text(1), statement.Text(2),
                           statement.Text(3), statement.Text(4), statement.Text(5),
                           statement.Text(6), statement.Text(7), statement.Blob(8),
                           statement.Blob(9)});
  }
  result.ok = !statement.failed();
  return result;
}

bool TranslationFile::UpdateInfo(const InfoRecord& record) {
  return database_
      ->Prepare(QStringLiteral("UPDATE i SET t=?,a=?,n=?,i=?,fn=?,l=?,v=?,u=?,ic=?,f=?"))
      .Bind(1, record.title)
      .Bind(2, record.author)
      .Bind(3, record.note)
      .Bind(4, record.info)
      .Bind(5, record.fontName)
      .Bind(6, record.language)
      .Bind(7, record.version)
      .Bind(8, record.url)
      .Bind(9, record.icon)
      .Bind(10, record.font)
      .Run();
}

// All tables

std::optional<TableCounts> TranslationFile::CountRows() {
  Statement statement = database_->Prepare(QStringLiteral(
      "SELECT (SELECT COUNT(*) FROM t),(SELECT COUNT(*) FROM ca),(SELECT COUNT(*) FROM a),"
      "(SELECT COUNT(*) FROM c)"));
  if (!statement.Next()) return std::nullopt;
  return TableCounts{statement.Int(0), statement.Int(1), statement.Int(2), statement.Int(3)};
}

bool TranslationFile::BeginBatch() { return database_->Exec(QStringLiteral("BEGIN TRANSACTION")); }

bool TranslationFile::CommitBatch() { return database_->Exec(QStringLiteral("COMMIT")); }
