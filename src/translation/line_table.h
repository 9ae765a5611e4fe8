#pragma once

#include <QString>
#include <array>
#include <optional>
#include <vector>

#include "translation/near_key_index.h"
#include "translation/table_access.h"

// The lookup's queries on table t; each reads the same columns (see LineMatch).
enum class LineQuery {
  kForwardCount,  // in the category at or after the position: how many, and one of them
  kForwardFirst,  // in the category at or after the position: the one with the smallest position
  kBackCount,     // in the category before the position: how many, and one of them
  kBackLast,      // in the category before the position: the one with the largest position
  kNextCategory,  // anywhere in the category: the one with the smallest position
  kChapterCount,  // anywhere in the chapter: how many, and one of them
};
inline constexpr size_t kLineQueryCount = 6;

// One row of a LineQuery. For the counting queries `count` is the number of matches and the
// other fields belong to one of them; for the others it is 1 for a found line and 0 for none.
struct LineMatch {
  QString translation;
  qint64 category = 0;
  int position = 0;
  QString speaker;
  qint64 rowid = 0;
  int count = 0;
};

// A stored line as a whole-file listing reads it: its key and ending index kept apart.
struct StoredLine {
  qint64 category = 0;
  QString speaker;
  QString key;
  int ending = 0;
  QString translation;
  int mark = 0;
};

// A line as the editor shows it: the stored key and ending kept apart, the speaker's name.
struct EditorLine {
  qint64 rowid = 0;
  QString source;  // without its ending
  int ending = 0;
  QString translation;
  QString speaker;
  int mark = 0;
};

// Where the order save puts one line of a category.
struct LinePlace {
  qint64 rowid = 0;
  int position = 0;
  int mark = 0;
};

// The statements on table t, the lines.
class LineTable {
 public:
  explicit LineTable(Database& database) : database_(database) {}

  qint64 InsertLine(const QString& source, const QString& translation, int position,
                    qint64 category, qint64 character, int mark = 0);
  // Runs one lookup query for `key`. `category` and `position` are ignored where the query does
  // not use them. A failed query sets *ok to false and reads as no match.
  LineMatch FindLine(LineQuery query, const QString& key, qint64 category, qint64 position,
                     int chapter, bool* ok);
  // Every line, category by category in story order.
  ReadResult<StoredLine> LinesInStoryOrder();
  // Each non-empty stored key once per chapter that holds it (lines without a category are never
  // found).
  ReadResult<KeyInChapter> KeysByChapter();
  // Where the lines of one category stand, by position: rowid, position and mark.
  ReadResult<LinePlace> PlacesOfCategory(qint64 category);
  // The lines with these rowids, in this order; a rowid the file does not hold is left out.
  ReadResult<EditorLine> LinesById(const std::vector<qint64>& rowids);
  // The lines of every category of a chapter, category by category in story order.
  ReadResult<EditorLine> LinesOfChapter(int chapter);
  // nullopt when there is no such line; *ok false on a database error.
  std::optional<EditorLine> LineById(qint64 rowid, bool* ok);
  // How many other lines of the category have this non-empty key; nullopt on a database error.
  std::optional<int> CountOtherLinesWithKey(const QString& key, qint64 exceptRowid,
                                            qint64 category);
  bool UpdateLine(qint64 rowid, const QString& key, int ending, const QString& translation,
                  qint64 character);
  // A line with an empty source text and no position; its rowid, 0 on failure.
  qint64 InsertBlankLine(qint64 category);
  bool DeleteLine(qint64 rowid);
  // All places in one transaction, all or none. On failure nothing is changed, no transaction
  // stays open and lastError() tells the first failure.
  bool StoreLinePlaces(const std::vector<LinePlace>& places);
  // The largest position of the category, 0 when it has none; nullopt on a database error.
  std::optional<int> LargestPosition(qint64 category);
  // How many lines of the category have exactly this source text; nullopt on a database error.
  std::optional<int> CountLinesWithSource(const QString& source, qint64 category);
  // A recorded line: its translation and character stay at the file's defaults. 0 on failure.
  qint64 InsertRecordedLine(const QString& source, int ending, int position, qint64 category,
                            int mark);

 private:
  Database& database_;
  // The lookup runs its queries twice a cycle: each is prepared once, by LineQuery. The
  // connection is closed with sqlite3_close_v2, which waits for them to be finalised.
  std::array<std::optional<Statement>, kLineQueryCount> lineQueries_;
};
