/*
 * Shows a chapter's lines in one column of a fixed-size window, each item holding its line's
 * rowid, and colours rows as the live lookup matches them. FillDebugList rebuilds both the tree
 * and the rowid-to-item index MarkMatchedLine looks rows up in, so a refill clears every mark.
 */
#include "editor/debug_window.h"

#include <QGuiApplication>
#include <QTreeWidget>

#include "editor/line_text.h"
#include "platform/window_controls.h"
#include "text/ocr_text.h"

DebugWindow::DebugWindow(const EditorContext& context, int chapter, QWidget* parent)
    : QWidget(parent, kFixedWindowFlags) {
  setObjectName("debugWindow");
  // The window deletes itself when closed.
  setAttribute(Qt::WA_DeleteOnClose);
  setFixedSize(kWidth, kHeight);
  setWindowTitle(QString::fromUtf8(fixed_text::kFixedDebugTitle));
  list_ = new QTreeWidget(this);
  list_->setObjectName("debugList");
  list_->setGeometry(0, 0, kWidth, kHeight);
  list_->setColumnCount(1);
  list_->setHeaderLabels({context.texts.uiText(UiText::kOriginalColumn)});
  list_->setColumnWidth(0, 389);
  list_->setRootIsDecorated(false);
  list_->setUniformRowHeights(true);
  list_->setSelectionBehavior(QAbstractItemView::SelectRows);
  // Read once here and reused as the tooltip of every tolerant mark.
  tolerantNote_ = context.texts.uiText(UiText::kFoundApproximately);
  FillDebugList(context, chapter);
  CentreOnScreen(this, QGuiApplication::primaryScreen());
}

void DebugWindow::FillDebugList(const EditorContext& context, int chapter) {
  list_->clear();
  rowsById_.clear();
  const ReadResult<EditorLine> lines = context.file.LinesOfChapter(chapter);
  // Items are gathered and added to the tree in one call.
  QList<QTreeWidgetItem*> items;
  items.reserve(static_cast<qsizetype>(lines.rows.size()));
  for (const EditorLine& line : lines.rows) {
    auto* item =
        new QTreeWidgetItem({WithEnding(PrefixSpeaker(line.source, line.speaker), line.ending)});
    item->setData(0, Qt::UserRole, line.rowid);
    items.append(item);
    // The first row of a line wins, as a walk from the top would find it.
    if (!rowsById_.contains(line.rowid)) rowsById_.insert(line.rowid, item);
  }
  list_->addTopLevelItems(items);
  // Reported after listing, so the rows read before the failure still show.
  if (!lines.ok) context.ReportDatabaseError();
  if (!items.isEmpty()) list_->setCurrentItem(items.first());
}

void DebugWindow::MarkMatchedLine(qint64 rowid, MatchRule rule) {
  QTreeWidgetItem* item = rowsById_.value(rowid);
  if (!item) return;
  if (rule == MatchRule::kTolerant) {
    item->setBackground(0, kTolerantColour);
    item->setToolTip(0, tolerantNote_);
  } else if (item->background(0).color() != kTolerantColour) {
    item->setBackground(0, kMatchedColour);
  }
}
