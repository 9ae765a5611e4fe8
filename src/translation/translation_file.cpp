#include "translation/translation_file.h"

#include <QFile>
#include <span>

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
// join to a NULL chapter and so are never found. A counting query reports, beside the count, the
// match with the largest rowid (MAX makes SQLite take the other columns from that row): the one a
// scan of the table visits last, whichever index the engine walks instead.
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

// Every lookup compares t.so for equality; on a large file without an index each comparison
// scans the whole table, and with an index on so alone a line that occurs thousands of times
// still visits every occurrence. The index on (so, c, p) serves the searches in a scene directly.
// An index is not a table, so readers of the file see no change. The index is only a gain: a file
// that cannot be written now (read-only, or locked by another writer) is left as it is, without
// waiting for the lock; then the connection's own wait, `busyTimeoutMs`, is set again.
void AddLookupIndexIfMissing(Database& database, int busyTimeoutMs) {
  if (!HasLineTable(database) || HasLookupIndex(database)) return;
  database.Exec(QStringLiteral("PRAGMA busy_timeout=0"));
  database.Exec(QStringLiteral("CREATE INDEX IF NOT EXISTS t_so_c_p ON t(so,c,p)"));
  database.Exec(QStringLiteral("PRAGMA busy_timeout=%1").arg(busyTimeoutMs));
}

// SQLite reads the file lazily; touching the schema at once turns a foreign or damaged file into
// a failed open instead of a failure of every later statement.
bool SchemaReadable(Database& database, QString* error) {
  if (database.Prepare(QStringLiteral("SELECT COUNT(*) FROM sqlite_master")).Run()) return true;
  if (error) *error = QStringLiteral("%1: %2").arg(database.path(), database.lastError());
  return false;
}

// Every row of the statement, each made by `readRow`; not ok when a step failed.
template <typename Row, typename ReadRow>
ReadResult<Row> ReadRows(Statement& statement, ReadRow readRow) {
  ReadResult<Row> result;
  while (statement.Next()) result.rows.push_back(readRow(statement));
  result.ok = !statement.failed();
  return result;
}

QString FirstText(const Statement& statement) { return statement.Text(0); }

}  // namespace

TranslationFile::TranslationFile(std::unique_ptr<Database> database)
    : database_(std::move(database)) {}

QString TranslationFile::PathFor(const QString& name) {
  return QStringLiteral("tr/") + name + QStringLiteral(".tr");
}

std::unique_ptr<TranslationFile> TranslationFile::Open(const QString& path, QString* error,
                                                       int busyTimeoutMs) {
  std::unique_ptr<Database> database = Database::Open(path, error, busyTimeoutMs);
  if (!database || !SchemaReadable(*database, error)) return nullptr;
  AddLookupIndexIfMissing(*database, busyTimeoutMs);
  return std::unique_ptr<TranslationFile>(new TranslationFile(std::move(database)));
}

std::unique_ptr<TranslationFile> TranslationFile::OpenReadOnly(const QString& path,
                                                               QString* error) {
  std::unique_ptr<Database> database = Database::OpenReadOnly(path, error);
  if (!database || !SchemaReadable(*database, error)) return nullptr;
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
  Statement statement = database_->Prepare(
      QStringLiteral("SELECT t.c,a.a,t.so,t.e,t.ta,t.v FROM t LEFT JOIN a ON a.rowid=t.a "
                     "ORDER BY t.c,t.p,t.rowid"));
  return ReadRows<StoredLine>(statement, [](const Statement& row) -> StoredLine {
    return {row.Int64(0), row.Text(1), row.Text(2), row.Int(3), row.Text(4), row.Int(5)};
  });
}

LineMatch TranslationFile::FindLine(LineQuery query, const QString& key, qint64 category,
                                    qint64 position, int chapter, bool* ok) {
  const LineQuerySql sql = SqlFor(query);
  Statement statement = database_->Prepare(
      QStringLiteral("SELECT t.ta,t.c,t.p,a.a,t.rowid,%1 FROM t LEFT JOIN ca ON ca.rowid=t.c "
                     "LEFT JOIN a ON a.rowid=t.a WHERE t.so=?1 AND ca.k=?2%2")
          .arg(sql.counts ? QStringLiteral("COUNT(t.rowid),MAX(t.rowid)") : QStringLiteral("1"),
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

namespace {

EditorLine ReadEditorLine(const Statement& statement) {
  return {statement.Int64(0), statement.Text(1), statement.Int(2),
          statement.Text(3),  statement.Text(4), statement.Int(5)};
}

constexpr char kEditorLineColumns[] =
    "SELECT t.rowid,t.so,t.e,t.ta,a.a,t.v FROM t LEFT JOIN a ON a.rowid=t.a ";

}  // namespace

ReadResult<EditorLine> TranslationFile::LinesOfCategory(qint64 category) {
  Statement statement = database_->Prepare(QLatin1String(kEditorLineColumns) +
                                           QStringLiteral("WHERE t.c=? ORDER BY t.p,t.rowid"));
  statement.Bind(1, category);
  return ReadRows<EditorLine>(statement, ReadEditorLine);
}

ReadResult<EditorLine> TranslationFile::LinesOfChapter(int chapter) {
  Statement statement = database_->Prepare(
      QLatin1String(kEditorLineColumns) +
      QStringLiteral("JOIN ca ON ca.rowid=t.c WHERE ca.k=? ORDER BY t.c,t.p,t.rowid"));
  statement.Bind(1, chapter);
  return ReadRows<EditorLine>(statement, ReadEditorLine);
}

std::optional<EditorLine> TranslationFile::LineById(qint64 rowid, bool* ok) {
  Statement statement =
      database_->Prepare(QLatin1String(kEditorLineColumns) + QStringLiteral("WHERE t.rowid=?"));
  statement.Bind(1, rowid);
  const bool found = statement.Next();
  if (ok) *ok = !statement.failed();
  if (!found) return std::nullopt;
  return ReadEditorLine(statement);
}

std::optional<int> TranslationFile::CountOtherLinesWithKey(const QString& key, qint64 exceptRowid,
                                                           qint64 category) {
  Statement statement = database_->Prepare(
      QStringLiteral("SELECT COUNT(rowid) FROM t WHERE so=? AND so<>'' AND rowid<>? AND c=?"));
  statement.Bind(1, key).Bind(2, exceptRowid).Bind(3, category);
  statement.Next();
  if (statement.failed()) return std::nullopt;
  return statement.Int(0);
}

bool TranslationFile::UpdateLine(qint64 rowid, const QString& key, int ending,
                                 const QString& translation, qint64 character) {
  return database_->Prepare(QStringLiteral("UPDATE t SET so=?,ta=?,e=?,a=? WHERE rowid=?"))
      .Bind(1, key)
      .Bind(2, translation)
      .Bind(3, ending)
      .Bind(4, character)
      .Bind(5, rowid)
      .Run();
}

qint64 TranslationFile::InsertBlankLine(qint64 category) {
  return InsertAndGetRowid(
      database_->Prepare(QStringLiteral("INSERT INTO t (so,c) VALUES ('',?)")).Bind(1, category));
}

bool TranslationFile::DeleteLine(qint64 rowid) {
  return database_->Prepare(QStringLiteral("DELETE FROM t WHERE rowid=?")).Bind(1, rowid).Run();
}

bool TranslationFile::StoreLinePlaces(const std::vector<LinePlace>& places) {
  if (!BeginBatch()) return false;
  Statement statement = database_->Prepare(QStringLiteral("UPDATE t SET p=?,v=? WHERE rowid=?"));
  for (const LinePlace& place : places) {
    // A write that fails fails for every row (a read-only or locked file): stop at the first.
    if (!statement.Reset().Bind(1, place.position).Bind(2, place.mark).Bind(3, place.rowid).Run()) {
      RollBackOpenBatch();
      return false;
    }
  }
  return CommitBatch();
}

std::optional<int> TranslationFile::LargestPosition(qint64 category) {
  Statement statement = database_->Prepare(QStringLiteral("SELECT MAX(p) FROM t WHERE c=?"));
  statement.Bind(1, category);
  statement.Next();
  if (statement.failed()) return std::nullopt;
  return statement.Int(0);
}

std::optional<int> TranslationFile::CountLinesWithSource(const QString& source, qint64 category) {
  Statement statement =
      database_->Prepare(QStringLiteral("SELECT rowid FROM t WHERE so=? AND c=?"));
  statement.Bind(1, source).Bind(2, category);
  int count = 0;
  while (statement.Next()) count += statement.Int64(0) > 0 ? 1 : 0;
  if (statement.failed()) return std::nullopt;
  return count;
}

qint64 TranslationFile::InsertRecordedLine(const QString& source, int ending, int position,
                                           qint64 category, int mark) {
  return InsertAndGetRowid(
      database_->Prepare(QStringLiteral("INSERT INTO t (so,e,p,c,v) VALUES (?,?,?,?,?)"))
          .Bind(1, source)
          .Bind(2, ending)
          .Bind(3, position)
          .Bind(4, category)
          .Bind(5, mark));
}

// Table ca

ReadResult<QString> TranslationFile::ChapterNumbers() {
  Statement statement =
      database_->Prepare(QStringLiteral("SELECT k FROM ca GROUP BY k ORDER BY k"));
  return ReadRows<QString>(statement, FirstText);
}

qint64 TranslationFile::InsertCategory(const QString& name, int chapter) {
  return InsertAndGetRowid(database_->Prepare(QStringLiteral("INSERT INTO ca (ca,k) VALUES (?,?)"))
                               .Bind(1, name)
                               .Bind(2, chapter));
}

ReadResult<CategoryRow> TranslationFile::Categories() {
  Statement statement =
      database_->Prepare(QStringLiteral("SELECT rowid,ca,k FROM ca ORDER BY rowid"));
  return ReadRows<CategoryRow>(statement, [](const Statement& row) -> CategoryRow {
    return {row.Int64(0), row.Text(1), row.Int(2)};
  });
}

std::optional<int> TranslationFile::CategoryChapter(qint64 rowid, bool* ok) {
  Statement statement = database_->Prepare(QStringLiteral("SELECT k FROM ca WHERE rowid=?"));
  statement.Bind(1, rowid);
  const bool found = statement.Next();
  if (ok) *ok = !statement.failed();
  if (!found) return std::nullopt;
  return statement.Int(0);
}

bool TranslationFile::UpdateCategory(qint64 rowid, const QString& name, int chapter) {
  return database_->Prepare(QStringLiteral("UPDATE ca SET ca=?,k=? WHERE rowid=?"))
      .Bind(1, name)
      .Bind(2, chapter)
      .Bind(3, rowid)
      .Run();
}

// Table a

qint64 TranslationFile::InsertCharacter(const QString& name) {
  return InsertAndGetRowid(
      database_->Prepare(QStringLiteral("INSERT INTO a (a) VALUES (?)")).Bind(1, name));
}

ReadResult<QString> TranslationFile::CharacterNames() {
  Statement statement = database_->Prepare(QStringLiteral("SELECT a FROM a ORDER BY rowid"));
  return ReadRows<QString>(statement, FirstText);
}

ReadResult<CharacterRow> TranslationFile::CharactersByName() {
  Statement statement = database_->Prepare(QStringLiteral("SELECT rowid,a FROM a ORDER BY a"));
  return ReadRows<CharacterRow>(statement, [](const Statement& row) -> CharacterRow {
    return {row.Int64(0), row.Text(1)};
  });
}

bool TranslationFile::RenameCharacter(qint64 rowid, const QString& name) {
  return database_->Prepare(QStringLiteral("UPDATE a SET a=? WHERE rowid=?"))
      .Bind(1, name)
      .Bind(2, rowid)
      .Run();
}

// Table c

ReadResult<ConfigEntry> TranslationFile::ConfigNames() {
  Statement statement = database_->Prepare(QStringLiteral("SELECT n,rowid FROM c ORDER BY n"));
  return ReadRows<ConfigEntry>(statement, [](const Statement& row) -> ConfigEntry {
    return {row.Text(0), row.Int64(1)};
  });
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

namespace {

// Binds the name and the eleven values as parameters 1 to 12, in column order.
Statement& BindConfig(Statement& statement, const QString& name, const CaptureConfig& values) {
  return statement.Bind(1, name)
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
      .Bind(12, values.rl3);
}

}  // namespace

qint64 TranslationFile::InsertConfig(const QString& name, const CaptureConfig& values) {
  Statement statement =
      database_->Prepare(QStringLiteral("INSERT INTO c (n,t1y,t2i,th,w,h,p,twi,the,rl1,rl2,rl3) "
                                        "VALUES (?,?,?,?,?,?,?,?,?,?,?,?)"));
  return InsertAndGetRowid(BindConfig(statement, name, values));
}

std::optional<QStringList> TranslationFile::ConfigTexts(qint64 rowid, bool* ok) {
  constexpr int kColumns = 12;
  Statement statement = database_->Prepare(
      QStringLiteral("SELECT n,t1y,t2i,th,w,h,p,twi,the,rl1,rl2,rl3 FROM c WHERE rowid=?"));
  statement.Bind(1, rowid);
  const bool found = statement.Next();
  if (ok) *ok = !statement.failed();
  if (!found) return std::nullopt;
  QStringList texts;
  for (int column = 0; column < kColumns; ++column) texts << statement.Text(column);
  return texts;
}

bool TranslationFile::InsertConfigNamed(const QString& name) {
  return database_->Prepare(QStringLiteral("INSERT INTO c (n) VALUES (?)")).Bind(1, name).Run();
}

bool TranslationFile::CopyConfig(const QString& prefix, qint64 rowid) {
  return database_
      ->Prepare(QStringLiteral("INSERT INTO c (n,t1y,t2i,th,w,h,p,twi,the,rl1,rl2,rl3) "
                               "SELECT ?||n,t1y,t2i,th,w,h,p,twi,the,rl1,rl2,rl3 "
                               "FROM c WHERE rowid=?"))
      .Bind(1, prefix)
      .Bind(2, rowid)
      .Run();
}

bool TranslationFile::UpdateConfig(qint64 rowid, const QString& name, const CaptureConfig& values) {
  Statement statement =
      database_->Prepare(QStringLiteral("UPDATE c SET n=?,t1y=?,t2i=?,th=?,w=?,h=?,p=?,twi=?,the=?,"
                                        "rl1=?,rl2=?,rl3=? WHERE rowid=?"));
  return BindConfig(statement, name, values).Bind(13, rowid).Run();
}

bool TranslationFile::DeleteConfig(qint64 rowid) {
  return database_->Prepare(QStringLiteral("DELETE FROM c WHERE rowid=?")).Bind(1, rowid).Run();
}

// Table i

namespace {

// A column of table i and the record field it fills: a text or a blob.
struct InfoColumn {
  const char* name;
  QString InfoRecord::*text;
  QByteArray InfoRecord::*blob;
};

constexpr InfoColumn kInfoTitle{"t", &InfoRecord::title, nullptr};
constexpr InfoColumn kInfoAuthor{"a", &InfoRecord::author, nullptr};
constexpr InfoColumn kInfoNote{"n", &InfoRecord::note, nullptr};
constexpr InfoColumn kInfoAbout{"i", &InfoRecord::info, nullptr};
constexpr InfoColumn kInfoFontName{"fn", &InfoRecord::fontName, nullptr};
constexpr InfoColumn kInfoLanguage{"l", &InfoRecord::language, nullptr};
constexpr InfoColumn kInfoVersion{"v", &InfoRecord::version, nullptr};
constexpr InfoColumn kInfoUrl{"u", &InfoRecord::url, nullptr};
constexpr InfoColumn kInfoIcon{"ic", nullptr, &InfoRecord::icon};
constexpr InfoColumn kInfoFont{"f", nullptr, &InfoRecord::font};

constexpr InfoColumn kEveryInfoColumn[] = {kInfoTitle,    kInfoAuthor,   kInfoNote,    kInfoAbout,
                                           kInfoFontName, kInfoLanguage, kInfoVersion, kInfoUrl,
                                           kInfoIcon,     kInfoFont};
constexpr InfoColumn kAssetInfoColumns[] = {kInfoIcon, kInfoTitle,    kInfoNote,
                                            kInfoFont, kInfoFontName, kInfoVersion};
constexpr InfoColumn kAboutInfoColumns[] = {kInfoTitle, kInfoNote, kInfoAuthor, kInfoAbout};

// Every row of table i with only these columns read; the record's other fields stay empty.
ReadResult<InfoRecord> ReadInfoColumns(Database& database, std::span<const InfoColumn> columns) {
  QStringList names;
  for (const InfoColumn& column : columns) names << QLatin1String(column.name);
  Statement statement = database.Prepare(QStringLiteral("SELECT %1 FROM i").arg(names.join(u',')));
  return ReadRows<InfoRecord>(statement, [columns](const Statement& row) {
    InfoRecord record;
    for (int index = 0; index < static_cast<int>(columns.size()); ++index) {
      const InfoColumn& column = columns[index];
      if (column.text) record.*column.text = row.Text(index);
      if (column.blob) record.*column.blob = row.Blob(index);
    }
    return record;
  });
}

}  // namespace

ReadResult<InfoRecord> TranslationFile::InfoRecords() {
  return ReadInfoColumns(*database_, kEveryInfoColumn);
}

ReadResult<InfoRecord> TranslationFile::AssetRecords() {
  return ReadInfoColumns(*database_, kAssetInfoColumns);
}

ReadResult<InfoRecord> TranslationFile::AboutRecords() {
  return ReadInfoColumns(*database_, kAboutInfoColumns);
}

namespace {

// Binds the record's eight texts as parameters 1 to 8: t, a, n, i, fn, l, v, u.
Statement& BindInfoTexts(Statement& statement, const InfoRecord& record) {
  return statement.Bind(1, record.title)
      .Bind(2, record.author)
      .Bind(3, record.note)
      .Bind(4, record.info)
      .Bind(5, record.fontName)
      .Bind(6, record.language)
      .Bind(7, record.version)
      .Bind(8, record.url);
}

}  // namespace

bool TranslationFile::UpdateInfo(const InfoRecord& record) {
  Statement statement =
      database_->Prepare(QStringLiteral("UPDATE i SET t=?,a=?,n=?,i=?,fn=?,l=?,v=?,u=?,ic=?,f=?"));
  return BindInfoTexts(statement, record).Bind(9, record.icon).Bind(10, record.font).Run();
}

bool TranslationFile::SaveInfoTexts(const InfoRecord& record) {
  // An update of a table without a row changes nothing; the record is then inserted, so that a
  // save is never reported done while nothing was stored.
  Statement update =
      database_->Prepare(QStringLiteral("UPDATE i SET t=?,a=?,n=?,i=?,fn=?,l=?,v=?,u=?"));
  if (!BindInfoTexts(update, record).Run()) return false;
  Statement insert =
      database_->Prepare(QStringLiteral("INSERT INTO i (t,a,n,i,fn,l,v,u) SELECT ?,?,?,?,?,?,?,? "
                                        "WHERE NOT EXISTS (SELECT 1 FROM i)"));
  return BindInfoTexts(insert, record).Run();
}

bool TranslationFile::UpdateInfoIcon(const QByteArray& icon) {
  return database_->Prepare(QStringLiteral("UPDATE i SET ic=?")).Bind(1, icon).Run();
}

bool TranslationFile::UpdateInfoFont(const QByteArray& font) {
  return database_->Prepare(QStringLiteral("UPDATE i SET f=?")).Bind(1, font).Run();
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

bool TranslationFile::CommitBatch() {
  if (database_->Exec(QStringLiteral("COMMIT"))) return true;
  RollBackOpenBatch();
  return false;
}

void TranslationFile::RollBackOpenBatch() {
  // Only while a transaction is open, so lastError() keeps the failure that led here.
  if (database_->inTransaction()) database_->Exec(QStringLiteral("ROLLBACK"));
}
