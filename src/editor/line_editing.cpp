#include "editor/line_editing.h"

#include <QItemSelectionModel>

#include "text/ocr_text.h"
#include "editor/line_list_model.h"
#include "editor/line_text.h"

namespace {

LineRow RowFromLine(const EditorLine& line) {
  return {line.rowid, line.speaker, WithEnding(line.source, line.ending), line.translation,
          line.mark == 1};
}

}  // namespace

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
  // A tick set in the list, by mouse or keyboard, is list state the next order save stores.
  connect(&model_, &QAbstractItemModel::dataChanged, this,
          [this](const QModelIndex&, const QModelIndex&, const QList<int>& roles) {
            if (roles.contains(Qt::CheckStateRole)) MarkOrderChanged();
          });
}

int LineEditing::selectedRow() const {
  const QModelIndexList rows = selection_.selectedRows();
  return rows.isEmpty() ? -1 : rows.first().row();
}

qint64 LineEditing::CurrentLineId() const {
  const int row = selectedRow();
  return row < 0 ? 0 : model_.row(row).rowid;
}

void LineEditing::SelectRow(int row) {
  if (row < 0 || row >= model_.rowCount()) {
    selection_.clear();
    return;
  }
  selection_.setCurrentIndex(model_.index(row, 0),
                             QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void LineEditing::FillLineList(qint64 category) {
  SaveOrderAndState();
  category_ = category;
  ReplaceRows();
  SelectRow(0);
  LoadSelectedLine();
}

void LineEditing::ReplaceRows() {
  ReadResult<EditorLine> lines = context_.file.LinesOfCategory(category_);
  if (!lines.ok) context_.ReportDatabaseError();
  std::vector<LineRow> rows;
  rows.reserve(lines.rows.size());
  for (const EditorLine& line : lines.rows) rows.push_back(RowFromLine(line));
  model_.Reset(std::move(rows));
  // The list now shows the file's order, whatever became of an unsaved one.
  SetOrderChanged(false);
}

void LineEditing::LoadSelectedLine() {
  const qint64 id = CurrentLineId();
  if (id == 0) return;
  bool ok = true;
  const std::optional<EditorLine> line = context_.file.LineById(id, &ok);
  if (!ok) context_.ReportDatabaseError();
  if (!line) return;
  emit lineLoaded({line->speaker, WithEnding(line->source, line->ending), line->translation});
}

LineEditing::SaveOutcome LineEditing::SaveLine(const EditedLine& edited) {
  const int row = selectedRow();
  if (row < 0) return SaveOutcome::kNothingSelected;
  const qint64 id = model_.row(row).rowid;
  const QString source = TrimBlanks(edited.source);
  const QString translation = TrimBlanks(edited.translation);
  const int ending = DetectEnding(source);
  const QString key = StripEnding(source, ending);

  const std::optional<int> duplicates = context_.file.CountOtherLinesWithKey(key, id, category_);
  if (!duplicates) {
    // The update would fail for the same reason: one box is enough.
    context_.ReportDatabaseError();
    return SaveOutcome::kFailed;
  }
  if (*duplicates > 0) {
    const LanguageTable& texts = context_.texts;
    context_.dialogs.ShowMessage(texts.uiText(71),
                                 texts.uiText(72) + ": " + key + "\n\n" + texts.uiText(73));
  }
  if (!context_.file.UpdateLine(id, key, ending, translation, edited.character)) {
    context_.ReportDatabaseError();
    return SaveOutcome::kFailed;
  }
  LineRow updated = model_.row(row);
  updated.speaker = edited.characterName;
  updated.source = WithEnding(key, ending);
  updated.translation = translation;
  model_.Replace(row, updated);
  return *duplicates > 0 ? SaveOutcome::kSavedDuplicate : SaveOutcome::kSaved;
}

void LineEditing::AddLine() {
  const int count = model_.rowCount();
  const int selected = selectedRow();
  const qint64 id = context_.file.InsertBlankLine(category_);
  if (id == 0) {
    context_.ReportDatabaseError();
    return;
  }
  model_.Insert(selected + 1, LineRow{id, {}, {}, {}, false});
  if (selected + 1 == count) SelectRow(selected + 1);
  LoadSelectedLine();
  MarkOrderChanged();
}

void LineEditing::DeleteLine() {
  const int selected = selectedRow();
  if (selected < 0) return;
  // Deleting refills the list from the file, so an order that cannot be stored stops it here.
  if (!SaveOrderAndState()) return;
  const int count = model_.rowCount();
  const LineRow& line = model_.row(selected);
  const LanguageTable& texts = context_.texts;
  if (!context_.dialogs.AskYesNo(
          texts.uiText(75), texts.uiText(76) + ":\n\n" + line.source + "\n" + line.translation)) {
    return;
  }
  if (!context_.file.DeleteLine(line.rowid)) {
    context_.ReportDatabaseError();
    return;
  }
  ReplaceRows();
  SelectRow(selected + 1 == count ? selected - 1 : selected);
  LoadSelectedLine();
}

void LineEditing::MoveLine(Direction direction) {
  const int selected = selectedRow();
  if (selected < 0) return;
  const bool up = direction == Direction::kUp;
  if (up ? selected == 0 : selected + 1 == model_.rowCount()) {
    context_.dialogs.ShowError(context_.texts.uiText(41), context_.texts.uiText(up ? 77 : 78));
    return;
  }
  const int target = up ? selected - 1 : selected + 1;
  // The rows swap as the list shows them, unsaved ticks included.
  const LineRow moved = model_.row(selected);
  model_.Replace(selected, model_.row(target));
  model_.Replace(target, moved);
  SelectRow(target);
  MarkOrderChanged();
}

void LineEditing::MarkOrderChanged() { SetOrderChanged(true); }

void LineEditing::SetOrderChanged(bool changed) {
  if (orderChanged_ == changed) return;
  orderChanged_ = changed;
  emit orderChangedChanged(changed);
}

bool LineEditing::SaveOrderAndState() {
  if (!orderChanged_) return true;
  std::vector<LinePlace> places;
  places.reserve(model_.rows().size());
  int position = 0;
  for (const LineRow& row : model_.rows()) places.push_back({row.rowid, position++, row.mark});
  if (!context_.file.StoreLinePlaces(places)) {
    context_.ReportDatabaseError();
    return false;
  }
  SetOrderChanged(false);
  return true;
}

int LineEditing::NextLinePosition() {
  const std::optional<int> largest = context_.file.LargestPosition(category_);
  if (!largest) context_.ReportDatabaseError();
  return largest.value_or(0);
}
