/*
 * Keeps one category's line list in step with the translation file. The model holds only row ids
 * and ticks, and fetches row texts on demand through ReadRows. `loaded_` names the line shown in
 * the edit fields, and `loadedAsStored_` holds its stored values for comparison. Selection changes
 * reach FollowCurrentRow queued; it settles unsaved edits through the `edited_` callback, then
 * loads the new line or puts the selection back. A changed order or tick only sets
 * `orderChanged_`. StoreOrderAndState writes it when the category changes, before a delete, or
 * when called from outside.
 */
#include "editor/line_editing.h"

#include <QItemSelectionModel>

#include "editor/line_list_model.h"
#include "editor/line_text.h"
#include "text/ocr_text.h"

namespace {

// A row shows the source with its ending appended. It is ticked only when the mark is exactly 1.
LineRow RowFromLine(const EditorLine& line) {
  return {line.rowid, line.speaker, WithEnding(line.source, line.ending), line.translation,
          line.mark == 1};
}

}  // namespace

// A negative id means no category is chosen, so 0 and above pass. The error text gets the
// categories frame's caption filled in.
bool RequireCategory(const EditorContext& context, qint64 category) {
  if (category >= 0) return true;
  context.dialogs.ShowError(context.texts.uiText(UiText::kErrorTitle),
                            context.texts.uiText(UiText::kNoCategory)
                                .arg(context.texts.uiText(UiText::kCategoriesFrame)));
  return false;
}

// Strips only U+0020 blanks, unlike QString::trimmed: tabs and newlines stay. For example, "  a b
// " gives "a b", and a text of blanks only gives an empty string.
QString TrimBlanks(const QString& text) {
  qsizetype first = 0;
  qsizetype last = text.size();
  while (first < last && text.at(first) == u' ') ++first;
  while (last > first && text.at(last - 1) == u' ') --last;
  return text.mid(first, last - first);
}

LineEditing::LineEditing(const EditorContext& context, LineListModel& model,
                         QItemSelectionModel& selection)
    : context_(context), model_(model), selection_(selection) {
  model_.SetRowReader([this](const std::vector<qint64>& rowids) { return ReadRows(rowids); });
  // A tick set in the list, by mouse or keyboard, is list state the next order save stores.
  connect(&model_, &QAbstractItemModel::dataChanged, this,
          [this](const QModelIndex&, const QModelIndex&, const QList<int>& roles) {
            if (roles.contains(Qt::CheckStateRole)) MarkOrderChanged();
          });
  // Queued: the list view moves the current row (a click, the page keys, typing a letter) in the
  // middle of handling its event, which a question box must not interrupt.
  connect(&selection_, &QItemSelectionModel::currentRowChanged, this,
          &LineEditing::FollowCurrentRow, Qt::QueuedConnection);
}

// Returns -1 when nothing is selected. With single selection, the first selected row is the only
// one.
int LineEditing::selectedRow() const {
  const QModelIndexList rows = selection_.selectedRows();
  return rows.isEmpty() ? -1 : rows.first().row();
}

// 0 stands for "no line selected", which is the same value `loaded_` uses for nothing loaded.
qint64 LineEditing::CurrentLineId() const {
  const int row = selectedRow();
  return row < 0 ? 0 : model_.listed()[size_t(row)].rowid;
}

// A row out of range clears the selection. For example, row -1 after the only line was deleted.
// Setting the current index triggers the queued FollowCurrentRow.
void LineEditing::SelectRow(int row) {
  if (row < 0 || row >= model_.rowCount()) {
    selection_.clear();
    return;
  }
  selection_.setCurrentIndex(model_.index(row, 0),
                             QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

// The order is stored before `category_` changes. If that fails, the old category stays listed and
// false lets the caller restore its box.
bool LineEditing::FillLineList(qint64 category) {
  if (!SaveOrderAndState()) return false;
  category_ = category;
  ReplaceRows();
  SelectRow(0);
  LoadSelectedLine();
  return true;
}

// `loaded_` is reset first because the rows it pointed into are replaced. When the read fails, the
// error is reported and the list is still reset, with whatever rows came back.
void LineEditing::ReplaceRows() {
  loaded_ = 0;
  ReadResult<LinePlace> places = context_.file.PlacesOfCategory(category_);
  if (!places.ok) context_.ReportDatabaseError();
  std::vector<ListedLine> lines;
  lines.reserve(places.rows.size());
  for (const LinePlace& place : places.rows) lines.push_back({place.rowid, place.mark == 1});
  model_.ResetListed(std::move(lines));
  // The list now shows the file's order, whatever became of an unsaved one.
  SetOrderChanged(false);
}

std::optional<std::vector<LineRow>> LineEditing::ReadRows(const std::vector<qint64>& rowids) {
  // Read while the list paints: a failure shows empty rows, and the next paint tries again.
  ReadResult<EditorLine> lines = context_.file.LinesById(rowids);
  if (!lines.ok) return std::nullopt;
  std::vector<LineRow> rows;
  rows.reserve(lines.rows.size());
  for (const EditorLine& line : lines.rows) rows.push_back(RowFromLine(line));
  return rows;
}

// Checks the selected row first, since it usually holds the line, then searches the list. Returns
// -1 when the line is not listed.
int LineEditing::RowOfLine(qint64 rowid) const {
  const int selected = selectedRow();
  if (selected >= 0 && model_.listed()[size_t(selected)].rowid == rowid) return selected;
  const std::vector<ListedLine>& lines = model_.listed();
  for (size_t row = 0; row < lines.size(); ++row) {
    if (lines[row].rowid == rowid) return static_cast<int>(row);
  }
  return -1;
}

// When nothing is selected, or the line cannot be read, `loaded_` becomes 0 and the fields are
// cleared.
void LineEditing::LoadSelectedLine() {
  const qint64 id = CurrentLineId();
  std::optional<EditorLine> line;
  if (id != 0) {
    bool ok = true;
    line = context_.file.LineById(id, &ok);
    if (!ok) context_.ReportDatabaseError();
  }
  // Fields that still showed another line would be saved into nothing.
  loaded_ = line ? id : 0;
  loadedAsStored_ = line.value_or(EditorLine{});
  emit lineLoaded(
      line ? LineFields{line->speaker, WithEnding(line->source, line->ending), line->translation}
           : LineFields{});
}

// Applies the same trimming and ending split as SaveLine, so blanks added around the text alone do
// not count as an edit.
bool LineEditing::DiffersFromStored(const EditedLine& edited) const {
  // Compared with the line as it was loaded or last saved, not read again: a file another
  // program holds must not turn untouched fields into a question.
  const EditorLine& stored = loadedAsStored_;
  const QString source = TrimBlanks(edited.source);
  const int ending = DetectEnding(source);
  // The character box shows a speaker by name, whatever the letter case (LoadSelectedLine).
  return StripEnding(source, ending) != stored.source || ending != stored.ending ||
         TrimBlanks(edited.translation) != stored.translation ||
         edited.characterName.compare(stored.speaker, Qt::CaseInsensitive) != 0;
}

// True means the selection may move on. Nothing loaded, no field reader, or no real change needs
// no question. A failed save keeps the user on the line. Only an explicit stay or a failed save
// returns false.
bool LineEditing::LeaveLoadedLine() {
  if (loaded_ == 0 || !edited_) return true;
  const EditedLine edited = edited_();
  if (!DiffersFromStored(edited)) return true;
  askingToLeave_ = true;
  const Dialogs::UnsavedEdits answer =
      context_.dialogs.AskSaveDiscardStay(context_.texts.uiText(UiText::kUnsavedTitle),
                                          context_.texts.uiText(UiText::kUnsavedQuestion));
  askingToLeave_ = false;
  switch (answer) {
    case Dialogs::UnsavedEdits::kSave:
      return SaveLine(edited) != SaveOutcome::kFailed;
    case Dialogs::UnsavedEdits::kDiscard:
      return true;
    case Dialogs::UnsavedEdits::kStay:
      break;
  }
  return false;
}

// When the user stays, the selection goes back to the loaded line's row. If that line is no longer
// listed, RowOfLine gives -1 and the selection is cleared.
void LineEditing::FollowCurrentRow() {
  // Moves made while the question is open are settled by its answer.
  if (askingToLeave_ || CurrentLineId() == loaded_) return;
  if (!LeaveLoadedLine()) {
    SelectRow(RowOfLine(loaded_));
    return;
  }
  LoadSelectedLine();
}

LineEditing::SaveOutcome LineEditing::SaveLine(const EditedLine& edited) {
  const qint64 id = loaded_;
  if (id == 0) return SaveOutcome::kNothingLoaded;
  const QString source = TrimBlanks(edited.source);
  const QString translation = TrimBlanks(edited.translation);
  const int ending = DetectEnding(source);
  const QString key = StripEnding(source, ending);

  // Counts other lines of this category with the same key; nullopt means the query failed.
  // Duplicates only raise a warning, and the line is still saved.
  const std::optional<int> duplicates = context_.file.CountOtherLinesWithKey(key, id, category_);
  if (!duplicates) {
    // The update would fail for the same reason: one box is enough.
    context_.ReportDatabaseError();
    return SaveOutcome::kFailed;
  }
  if (*duplicates > 0) {
    const LanguageTable& texts = context_.texts;
    context_.dialogs.ShowMessage(texts.uiText(UiText::kWarningTitle),
                                 texts.uiText(UiText::kTextExists) + ": " + key + "\n\n" +
                                     texts.uiText(UiText::kIgnoredEndingsNote));
  }
  if (!context_.file.UpdateLine(id, key, ending, translation, edited.character)) {
    context_.ReportDatabaseError();
    return SaveOutcome::kFailed;
  }
  // The stored copy follows the save, so the next DiffersFromStored compares against what was just
  // written.
  loadedAsStored_.source = key;
  loadedAsStored_.ending = ending;
  loadedAsStored_.translation = translation;
  loadedAsStored_.speaker = edited.characterName;
  const int row = RowOfLine(id);
  // The listed row is patched in place instead of read again from the file.
  if (row >= 0) {
    LineRow updated = model_.row(row);
    updated.speaker = edited.characterName;
    updated.source = WithEnding(key, ending);
    updated.translation = translation;
    model_.Replace(row, updated);
  }
  return *duplicates > 0 ? SaveOutcome::kSavedDuplicate : SaveOutcome::kSaved;
}

// The new line goes just below the selection, or at the top when nothing is selected (-1 + 1 = 0).
// For example, with 5 rows and row 4 selected it lands at 5 as the new last row, then is selected
// and loaded at once. An insert elsewhere leaves the selection where it is. Its place exists only
// in the list until the order is stored.
void LineEditing::AddLine() {
  if (!RequireCategory(context_, category_)) return;
  const int count = model_.rowCount();
  const int selected = selectedRow();
  const qint64 id = context_.file.InsertBlankLine(category_);
  if (id == 0) {
    context_.ReportDatabaseError();
    return;
  }
  model_.Insert(selected + 1, LineRow{id, {}, {}, {}, false});
  MarkOrderChanged();
  if (selected + 1 == count) {
    SelectRow(selected + 1);
    // Called directly, so any question about unsaved edits comes now. The queued call that follows
    // then finds the line already loaded.
    FollowCurrentRow();
  }
}

void LineEditing::DeleteLine() {
  const int selected = selectedRow();
  if (selected < 0) return;
  // Deleting refills the list from the file, so an order that cannot be stored stops it here.
  if (!SaveOrderAndState()) return;
  const int count = model_.rowCount();
  const LineRow line = model_.row(selected);
  const LanguageTable& texts = context_.texts;
  if (!context_.dialogs.AskYesNo(texts.uiText(UiText::kDeleteLineTitle),
                                 texts.uiText(UiText::kDeleteLineQuestion) + ":\n\n" + line.source +
                                     "\n" + line.translation)) {
    return;
  }
  if (!context_.file.DeleteLine(line.rowid)) {
    context_.ReportDatabaseError();
    return;
  }
  ReplaceRows();
  // `count` is taken before the refill. Deleting the last row selects the one above: with 3 rows
  // and row 2 deleted, row 1 is selected. Otherwise the same index now holds the next line.
  SelectRow(selected + 1 == count ? selected - 1 : selected);
  LoadSelectedLine();
}

void LineEditing::MoveLine(Direction direction) {
  const int selected = selectedRow();
  if (selected < 0) return;
  const bool up = direction == Direction::kUp;
  if (up ? selected == 0 : selected + 1 == model_.rowCount()) {
    context_.dialogs.ShowError(
        context_.texts.uiText(UiText::kErrorTitle),
        context_.texts.uiText(up ? UiText::kCannotMoveUp : UiText::kCannotMoveDown));
    return;
  }
  // SelectRow(target) keeps the same line selected at its new place. The queued FollowCurrentRow
  // then finds it still loaded and does nothing.
  const int target = up ? selected - 1 : selected + 1;
  // The rows swap as the list shows them, unsaved ticks included.
  const LineRow moved = model_.row(selected);
  model_.Replace(selected, model_.row(target));
  model_.Replace(target, moved);
  SelectRow(target);
  MarkOrderChanged();
}

void LineEditing::MarkOrderChanged() { SetOrderChanged(true); }

// Emits only on a real change, so listeners see each switch once.
void LineEditing::SetOrderChanged(bool changed) {
  if (orderChanged_ == changed) return;
  orderChanged_ = changed;
  emit orderChangedChanged(changed);
}

// Reports a failed store with a box. StoreOrderAndState leaves reporting to its caller.
bool LineEditing::SaveOrderAndState() {
  if (StoreOrderAndState()) return true;
  context_.ReportDatabaseError();
  return false;
}

// Positions are numbered from 0 in list order, with each row's current tick. The flag stays set on
// failure, so a later call tries again.
bool LineEditing::StoreOrderAndState() {
  if (!orderChanged_) return true;
  std::vector<LinePlace> places;
  places.reserve(model_.listed().size());
  int position = 0;
  for (const ListedLine& line : model_.listed())
    places.push_back({line.rowid, position++, line.mark});
  if (!context_.file.StoreLinePlaces(places)) return false;
  SetOrderChanged(false);
  return true;
}
