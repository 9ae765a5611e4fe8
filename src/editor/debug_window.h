#pragma once

#include <QHash>
#include <QWidget>

#include "editor/editor_context.h"
#include "translation/lookup.h"

class QTreeWidget;
class QTreeWidgetItem;

// Lists every line of a chapter in story order and marks the lines the live lookup matches, so a
// translator sees which lines the game's subtitles actually reach.
class DebugWindow : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kWidth = 410;
  static constexpr int kHeight = 760;
  static inline const QColor kMatchedColour{255, 225, 200};
  // A line found only by tolerant matching: the OCR misreads it. Kept once seen, so the author
  // finds such lines after playing.
  static inline const QColor kTolerantColour{200, 225, 255};

  DebugWindow(const EditorContext& context, int chapter, QWidget* parent = nullptr);

  // Lists the lines of the chapter afresh; the marks go.
  void FillDebugList(const EditorContext& context, int chapter);
  // Marks the row of that line by the rule that found it; lines not listed are ignored.
  void MarkMatchedLine(qint64 rowid, MatchRule rule = MatchRule::kExact);
  QTreeWidget* list() const { return list_; }

 private:
  QTreeWidget* list_;
  QHash<qint64, QTreeWidgetItem*> rowsById_;
  QString tolerantNote_;
};
