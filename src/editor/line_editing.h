#pragma once

#include <QObject>
#include <functional>
#include <optional>
#include <vector>

#include "editor/editor_context.h"

class LineListModel;
struct LineRow;
class QItemSelectionModel;

// What the edit fields show for one line.
struct LineFields {
  QString speaker;
  QString source;  // with its ending
  QString translation;
};

// What the translator typed, with the speaker chosen in the character box (id 0: none).
struct EditedLine {
  QString source;
  QString translation;
  qint64 character = 0;
  QString characterName;
};

// The line list of one category and the operations on its lines. The list holds the order and
// the marks until they are saved; every way that replaces the list or ends the program saves a
// changed order first. The edit fields show one line, the loaded one: they follow every change of
// the current row, whatever moved it, and a save writes that line.
class LineEditing : public QObject {
  Q_OBJECT

 public:
  enum class Direction { kUp, kDown };
  enum class SaveOutcome { kNothingLoaded, kSaved, kSavedDuplicate, kFailed };

  LineEditing(const EditorContext& context, LineListModel& model, QItemSelectionModel& selection);

  // The category whose lines are listed (-1 for none).
  qint64 listedCategory() const { return category_; }
  int selectedRow() const;  // -1 when none
  qint64 CurrentLineId() const;
  void SelectRow(int row);
  bool orderChanged() const { return orderChanged_; }
  // The line the edit fields show; 0 when they show none.
  qint64 loadedLineId() const { return loaded_; }

  // What the edit fields hold now, so that leaving a line can compare them with the stored one.
  void SetEditedLineSource(std::function<EditedLine()> source) { edited_ = std::move(source); }

  // Saves a changed order first. When that save fails it is reported and the list, with its
  // unsaved order, stays as it is: false. Unsaved edits of the loaded line are the caller's to
  // settle first (LeaveLoadedLine).
  bool FillLineList(qint64 category);
  // Reports the selected line as stored through lineLoaded and makes it the loaded line; with
  // none selected or found, no line is loaded and the fields are emptied.
  void LoadSelectedLine();
  // Before the fields show something else: true when they may, because they match the stored
  // line or the user saved or discarded the edits; false when the user chose to stay.
  bool LeaveLoadedLine();
  // Loads the current row's line when it is not the loaded one, once LeaveLoadedLine allows it;
  // staying puts the current row back on the loaded line. Runs after every change of the current
  // row.
  void FollowCurrentRow();

  // Writes the fields into the loaded line.
  SaveOutcome SaveLine(const EditedLine& edited);
  // Refused with a box while the file has no category: the line would belong to none.
  void AddLine();
  void DeleteLine();
  void MoveLine(Direction direction);

  void MarkOrderChanged();
  // Stores the list's order and marks when they changed since the last save. False when the save
  // failed (reported); the list and the flag then stay as they were.
  bool SaveOrderAndState();
  // The same without a box, for an end that must not wait for anyone: the reason of a failure is
  // left in the file's lastError().
  bool StoreOrderAndState();
  // Forgets an unsaved order the user chose to give up.
  void DropOrderChange() { SetOrderChanged(false); }

 signals:
  void lineLoaded(const LineFields& fields);
  void orderChangedChanged(bool changed);

 private:
  void ReplaceRows();
  std::optional<std::vector<LineRow>> ReadRows(const std::vector<qint64>& rowids);
  void SetOrderChanged(bool changed);
  bool DiffersFromStored(const EditedLine& edited) const;
  int RowOfLine(qint64 rowid) const;  // -1 when not listed

  EditorContext context_;
  LineListModel& model_;
  QItemSelectionModel& selection_;
  qint64 category_ = -1;
  bool orderChanged_ = false;
  qint64 loaded_ = 0;
  EditorLine loadedAsStored_;  // the loaded line as the file holds it
  std::function<EditedLine()> edited_;
  bool askingToLeave_ = false;
};

// The box that says a line needs a category first; false (after the box) when `category` is none.
bool RequireCategory(const EditorContext& context, qint64 category);

// The source text without blanks around it (U+0020 only: other white space is the line's own).
QString TrimBlanks(const QString& text);
