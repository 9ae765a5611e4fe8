#include "translation/line_table.h"

#include "text/ocr_text.h"

namespace {

struct LineQuerySql {
  bool counts;
  bool usesCategory;
  bool usesPosition;
  const char* condition;
};

// Parameters: ?1 key, ?2 chapter, ?3 category, ?4 position. Lines whose category does not exist
// join to a NULL chapter and so are never found. A counting query reports, beside the count, the
// match with the largest rowid: the one a scan of the table visits last, whichever index the
// engine walks instead.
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

// A count with the largest rowid needs every match, but only its key, category, position and
// rowid: the lookup index holds them all, so the table itself is read for one row only. A line
// said thousands of times is counted in the index alone.
QString LineQueryText(const LineQuerySql& sql) {
  const QLatin1String condition(sql.condition);
  if (sql.counts) {
    return QStringLiteral(
               "SELECT t.ta,t.c,t.p,a.a,t.rowid,m.n FROM (SELECT COUNT(*) AS n,MAX(t.rowid) AS r "
               "FROM t LEFT JOIN ca ON ca.rowid=t.c WHERE t.so=?1 AND ca.k=?2%1) AS m "
               "LEFT JOIN t ON t.rowid=m.r LEFT JOIN a ON a.rowid=t.a")
        .arg(condition);
  }
  return QStringLiteral(
             "SELECT t.ta,t.c,t.p,a.a,t.rowid,1 FROM t LEFT JOIN ca ON ca.rowid=t.c "
             "LEFT JOIN a ON a.rowid=t.a WHERE t.so=?1 AND ca.k=?2%1")
      .arg(condition);
}

}  // namespace

qint64 LineTable::InsertLine(const QString& source, const QString& translation, int position,
                             qint64 category, qint64 character, int mark) {
  const int ending = DetectEnding(source);
  return InsertAndGetRowid(
      database_,
      database_.Prepare(QStringLiteral("INSERT INTO t (so,ta,e,p,c,a,v) VALUES (?,?,?,?,?,?,?)"))
          .Bind(1, StripEnding(source, ending))
          .Bind(2, translation)
          .Bind(3, ending)
          .Bind(4, position)
          .Bind(5, category)
          .Bind(6, character)
          .Bind(7, mark));
}

ReadResult<KeyInChapter> LineTable::KeysByChapter() {
  Statement statement = database_.Prepare(
      QStringLiteral("SELECT DISTINCT t.so,ca.k FROM t JOIN ca ON ca.rowid=t.c WHERE t.so<>''"));
  return ReadRows<KeyInChapter>(statement, [](const Statement& row) -> KeyInChapter {
    return {row.Text(0), row.Int(1)};
  });
}

ReadResult<StoredLine> LineTable::LinesInStoryOrder() {
  Statement statement = database_.Prepare(
      QStringLiteral("SELECT t.c,a.a,t.so,t.e,t.ta,t.v FROM t LEFT JOIN a ON a.rowid=t.a "
                     "ORDER BY t.c,t.p,t.rowid"));
  return ReadRows<StoredLine>(statement, [](const Statement& row) -> StoredLine {
    return {row.Int64(0), row.Text(1), row.Text(2), row.Int(3), row.Text(4), row.Int(5)};
  });
}

LineMatch LineTable::FindLine(LineQuery query, const QString& key, qint64 category, qint64 position,
                              int chapter, bool* ok) {
  const LineQuerySql sql = SqlFor(query);
  std::optional<Statement>& prepared = lineQueries_[static_cast<size_t>(query)];
  // A failed statement stays failed; the next lookup prepares it again.
  if (!prepared || prepared->failed()) prepared.emplace(database_.Prepare(LineQueryText(sql)));
  Statement& statement = prepared->Reset();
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
  // Done with the row: a statement left on it would hold the file's read lock.
  statement.Reset();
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

ReadResult<LinePlace> LineTable::PlacesOfCategory(qint64 category) {
  Statement statement = database_.Prepare(
      QStringLiteral("SELECT t.rowid,t.p,t.v FROM t WHERE t.c=? ORDER BY t.p,t.rowid"));
  statement.Bind(1, category);
  return ReadRows<LinePlace>(statement, [](const Statement& row) -> LinePlace {
    return {row.Int64(0), row.Int(1), row.Int(2)};
  });
}

ReadResult<EditorLine> LineTable::LinesById(const std::vector<qint64>& rowids) {
  ReadResult<EditorLine> result;
  Statement statement =
      database_.Prepare(QLatin1String(kEditorLineColumns) + QStringLiteral("WHERE t.rowid=?"));
  for (qint64 rowid : rowids) {
    statement.Reset().Bind(1, rowid);
    if (statement.Next()) result.rows.push_back(ReadEditorLine(statement));
    if (statement.failed()) {
      result.ok = false;
      break;
    }
  }
  // Done with the rows: a statement left on one would hold the file's read lock.
  statement.Reset();
  return result;
}

ReadResult<EditorLine> LineTable::LinesOfChapter(int chapter) {
  Statement statement = database_.Prepare(
      QLatin1String(kEditorLineColumns) +
      QStringLiteral("JOIN ca ON ca.rowid=t.c WHERE ca.k=? ORDER BY t.c,t.p,t.rowid"));
  statement.Bind(1, chapter);
  return ReadRows<EditorLine>(statement, ReadEditorLine);
}

std::optional<EditorLine> LineTable::LineById(qint64 rowid, bool* ok) {
  ReadResult<EditorLine> lines = LinesById({rowid});
  if (ok) *ok = lines.ok;
  if (lines.rows.empty()) return std::nullopt;
  return std::move(lines.rows.front());
}

std::optional<int> LineTable::CountOtherLinesWithKey(const QString& key, qint64 exceptRowid,
                                                     qint64 category) {
  Statement statement = database_.Prepare(
      QStringLiteral("SELECT COUNT(rowid) FROM t WHERE so=? AND so<>'' AND rowid<>? AND c=?"));
  statement.Bind(1, key).Bind(2, exceptRowid).Bind(3, category);
  statement.Next();
  if (statement.failed()) return std::nullopt;
  return statement.Int(0);
}

bool LineTable::UpdateLine(qint64 rowid, const QString& key, int ending, const QString& translation,
                           qint64 character) {
  return database_.Prepare(QStringLiteral("UPDATE t SET so=?,ta=?,e=?,a=? WHERE rowid=?"))
      .Bind(1, key)
      .Bind(2, translation)
      .Bind(3, ending)
      .Bind(4, character)
      .Bind(5, rowid)
      .Run();
}

qint64 LineTable::InsertBlankLine(qint64 category) {
  return InsertAndGetRowid(
      database_,
      database_.Prepare(QStringLiteral("INSERT INTO t (so,c) VALUES ('',?)")).Bind(1, category));
}

bool LineTable::DeleteLine(qint64 rowid) {
  return database_.Prepare(QStringLiteral("DELETE FROM t WHERE rowid=?")).Bind(1, rowid).Run();
}

bool LineTable::StoreLinePlaces(const std::vector<LinePlace>& places) {
  if (!BeginBatch(database_)) return false;
  Statement statement = database_.Prepare(QStringLiteral("UPDATE t SET p=?,v=? WHERE rowid=?"));
  for (const LinePlace& place : places) {
    // A write that fails fails for every row (a read-only or locked file): stop at the first.
    if (!statement.Reset().Bind(1, place.position).Bind(2, place.mark).Bind(3, place.rowid).Run()) {
      RollBackOpenBatch(database_);
      return false;
    }
  }
  return CommitBatch(database_);
}

std::optional<int> LineTable::LargestPosition(qint64 category) {
  Statement statement = database_.Prepare(QStringLiteral("SELECT MAX(p) FROM t WHERE c=?"));
  statement.Bind(1, category);
  statement.Next();
  if (statement.failed()) return std::nullopt;
  return statement.Int(0);
}

std::optional<int> LineTable::CountLinesWithSource(const QString& source, qint64 category) {
  Statement statement = database_.Prepare(QStringLiteral("SELECT rowid FROM t WHERE so=? AND c=?"));
  statement.Bind(1, source).Bind(2, category);
  int count = 0;
  while (statement.Next()) count += statement.Int64(0) > 0 ? 1 : 0;
  if (statement.failed()) return std::nullopt;
  return count;
}

qint64 LineTable::InsertRecordedLine(const QString& source, int ending, int position,
                                     qint64 category, int mark) {
  return InsertAndGetRowid(
      database_, database_.Prepare(QStringLiteral("INSERT INTO t (so,e,p,c,v) VALUES (?,?,?,?,?)"))
                     .Bind(1, source)
                     .Bind(2, ending)
                     .Bind(3, position)
                     .Bind(4, category)
                     .Bind(5, mark));
}
