#pragma once

#include <QObject>

#include "editor/editor_context.h"

class LineListModel;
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
// changed order first.
class LineEditing : public QObject {
  Q_OBJECT

 public:
  enum class Direction { kUp, kDown };
  enum class SaveOutcome { kNothingSelected, kSaved, kSavedDuplicate, kFailed };

  LineEditing(const EditorContext& context, LineListModel& model, QItemSelectionModel& selection);

  // The category whose lines are listed (-1 for none).
  qint64 listedCategory() const { return category_; }
  int selectedRow() const;  // -1 when none
  qint64 CurrentLineId() const;
  void SelectRow(int row);
  bool orderChanged() const { return orderChanged_; }

  // Saves a changed order first. When that save fails it is reported and the list, with its
  // unsaved order, stays as it is: false.
  bool FillLineList(qint64 category);
  // Reports the selected line as stored through lineLoaded; nothing when none is selected or found.
  void LoadSelectedLine();

  SaveOutcome SaveLine(const EditedLine& edited);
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
  void SetOrderChanged(bool changed);

  EditorContext context_;
  LineListModel& model_;
  QItemSelectionModel& selection_;
  qint64 category_ = -1;
  bool orderChanged_ = false;
};

// The source text without blanks around it (U+0020 only: other white space is the line's own).
QString TrimBlanks(const QString& text);
