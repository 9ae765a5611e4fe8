#pragma once

#include <QString>
#include <optional>

#include "translation/table_access.h"

// A category (table ca) with its chapter.
struct CategoryRow {
  qint64 rowid = 0;
  QString name;
  int chapter = 0;
};

// The statements on table ca, the categories and their chapters.
class CategoryTable {
 public:
  explicit CategoryTable(Database& database) : database_(database) {}

  ReadResult<QString> ChapterNumbers();
  qint64 InsertCategory(const QString& name, int chapter);
  // In story order (rowid).
  ReadResult<CategoryRow> Categories();
  // nullopt when there is no such category; *ok false on a database error.
  std::optional<int> CategoryChapter(qint64 rowid, bool* ok);
  bool UpdateCategory(qint64 rowid, const QString& name, int chapter);

 private:
  Database& database_;
};
