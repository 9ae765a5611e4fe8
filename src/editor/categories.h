#pragma once

#include <QString>
#include <vector>

#include "editor/editor_context.h"

// One entry of the category box: "chapter_rowid: name".
struct CategoryBoxEntry {
  QString text;
  qint64 rowid = 0;
};

// The statements behind the category controls; failures are reported here.
class Categories {
 public:
  explicit Categories(const EditorContext& context) : context_(context) {}

  // In story order; the entries read so far when the query fails.
  std::vector<CategoryBoxEntry> ListCategories();
  // 0 when there is no such category or the query fails.
  int ChapterOf(qint64 category);
  // A category with a generated name in chapter 1; its rowid, 0 on a (reported) failure.
  qint64 AddCategory();
  // An empty chapter field is refused with a box and writes nothing.
  bool UpdateCategory(qint64 category, const QString& name, const QString& chapterText);

 private:
  EditorContext context_;
};

// The name part of a category box entry: everything after the first colon and the blank after it.
QString CategoryNameFromEntry(const QString& entryText);
