/*
 * Turns the category controls' requests into calls on the translation file held by the editor
 * context, reporting database failures through that context and bad input through its dialogs.
 * ListCategories writes box entries as "chapter_rowid: name" and CategoryNameFromEntry reads the
 * name back out of that form, so the two must change together.
 */
#include "editor/categories.h"

#include "editor/generated_name.h"
#include "settings/typed_number.h"

std::vector<CategoryBoxEntry> Categories::ListCategories() {
  const ReadResult<CategoryRow> categories = context_.file.Categories();
  if (!categories.ok) context_.ReportDatabaseError();
  std::vector<CategoryBoxEntry> entries;
  entries.reserve(categories.rows.size());
  for (const CategoryRow& category : categories.rows) {
    // For chapter 3, rowid 12 and name "Harbour" the entry reads "3_12: Harbour".
    entries.push_back(
        {QStringLiteral("%1_%2: %3").arg(category.chapter).arg(category.rowid).arg(category.name),
         category.rowid});
  }
  return entries;
}

int Categories::ChapterOf(qint64 category) {
  bool ok = true;
  // The file clears ok only on a failed query, so a missing category yields 0 without a report.
  const std::optional<int> chapter = context_.file.CategoryChapter(category, &ok);
  if (!ok) context_.ReportDatabaseError();
  return chapter.value_or(0);
}

qint64 Categories::AddCategory() {
  const qint64 added = context_.file.InsertCategory(
      GeneratedName(context_.texts.uiText(UiText::kNewCategoryName)), 1);
  if (added == 0) context_.ReportDatabaseError();
  return added;
}

bool Categories::UpdateCategory(qint64 category, const QString& name, const QString& chapterText) {
  if (chapterText.trimmed().isEmpty()) {
    context_.dialogs.ShowError(context_.texts.uiText(UiText::kErrorTitle),
                               context_.texts.uiText(UiText::kMissingChapter));
    return false;
  }
  // The empty case is tested first to get its own message; any other text ReadTypedNumber refuses
  // gets the out-of-range message naming the chapter field.
  const std::optional<int> chapter = ReadTypedNumber(chapterText);
  if (!chapter) {
    context_.dialogs.ShowError(
        context_.texts.uiText(UiText::kErrorTitle),
        OutOfRangeText(context_.texts, context_.texts.uiText(UiText::kChapterLabel), chapterText));
    return false;
  }
  if (!context_.file.UpdateCategory(category, name, *chapter)) {
    context_.ReportDatabaseError();
    return false;
  }
  return true;
}

QString CategoryNameFromEntry(const QString& entryText) {
  const qsizetype colon = entryText.indexOf(QLatin1Char(':'));
  // Skips the colon and the blank ListCategories puts after it: in "3_12: Harbour" the colon is at
  // 4 and the name starts at 6. Text without a colon gives an empty name.
  return colon < 0 ? QString() : entryText.mid(colon + 2);
}
