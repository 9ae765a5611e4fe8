/*
 * Connects the window's scan controls to ScanRecording and to the line editor. Button clicks reach
 * ToggleScan, DiscardScan and the insert handler; the recording's signals clear and fill the scan
 * list and, through ShowState, switch which controls are enabled. Inserting saves the list's
 * order, stores the selected entries, refills the line list and loads its last line; leaving the
 * scan, by insert or discard, returns to Editing and loads the selected line into the fields
 * again.
 */
#include "editor/scan_view.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <algorithm>

#include "editor/editor.h"
#include "editor/editor_window.h"
#include "editor/line_editing.h"
#include "editor/line_list_model.h"
#include "info/database_error_box.h"
#include "platform/dialogs.h"
#include "settings/language_table.h"

namespace {

constexpr int kMarkRole = Qt::UserRole;

QLabel* LineImage(const EditorWindow& window, int line) {
  return line == 1 ? window.firstLineImage() : window.secondLineImage();
}

}  // namespace

ScanView::ScanView(Editor& editor, ScanRecording& scan, TranslationFile& file, Dialogs& dialogs,
                   const LanguageTable& texts, QObject* parent)
    : QObject(parent),
      editor_(editor),
      window_(editor.window()),
      scan_(scan),
      file_(file),
      dialogs_(dialogs),
      texts_(texts) {
  connect(window_.scanButton(), &QPushButton::clicked, this, &ScanView::ToggleScan);
  connect(&scan_, &ScanRecording::stateChanged, this, &ScanView::ShowState);
  connect(&scan_, &ScanRecording::entriesCleared, window_.scanList(), &QListWidget::clear);
  connect(&scan_, &ScanRecording::entryAdded, this, &ScanView::AddEntry);
  // A failed insertion keeps the scan list and its choice on screen for another try.
  connect(window_.insertScanButton(), &QPushButton::clicked, this, [this] {
    if (InsertSelected()) EndScanView();
  });
  connect(window_.discardScanButton(), &QPushButton::clicked, this, &ScanView::DiscardScan);
  connect(window_.scanList(), &QListWidget::itemClicked, this, &ScanView::CopyTopmostSelected);
}

void ScanView::ShowLineImage(int line, const QImage& strip) {
  LineImage(window_, line)->setPixmap(QPixmap::fromImage(strip));
}

void ScanView::ClearLineImage(int line) { LineImage(window_, line)->clear(); }

void ScanView::ShowBandCovered(bool covered) {
  window_.scanNote()->setText(covered ? texts_.uiText(UiText::kWindowCoversBand) : QString());
}

void ScanView::ShowState(ScanRecording::State state) {
  using State = ScanRecording::State;
  // Entering Recording stores the list's order and marks before the scan list takes the line
  // list's place.
  if (state == State::Recording) editor_.lines().SaveOrderAndState();
  window_.scanButton()->setText(
      texts_.uiText(state == State::Recording ? UiText::kStopScanCaption : UiText::kScanCaption));
  // The scan button is off while reviewing, so a review ends only by insert or discard.
  window_.scanButton()->setEnabled(state != State::Reviewing);
  window_.insertScanButton()->setEnabled(state == State::Reviewing);
  window_.discardScanButton()->setEnabled(state == State::Reviewing);
  window_.SetEditingEnabled(state == State::Editing);
  window_.ShowScanList(state != State::Editing);
  // The first entry is preselected, so an insert right away takes it.
  if (state == State::Reviewing && window_.scanList()->count() > 0) {
    window_.scanList()->item(0)->setSelected(true);
  }
}

void ScanView::ToggleScan() {
  // Only the start is guarded; from Recording the click goes straight on to end the recording.
  if (scan_.state() == ScanRecording::State::Editing) {
    // The recorded lines need a category, and the fields are out of reach while recording.
    if (!RequireCategory({file_, dialogs_, texts_}, editor_.CurrentCategoryId())) return;
    if (!editor_.lines().LeaveLoadedLine()) return;
  }
  scan_.ToggleScan();
}

void ScanView::AddEntry(const ScanEntry& entry) {
  auto* item = new QListWidgetItem(entry.text, window_.scanList());
  // The mark is kept in its own role; InsertSelected reads it from there, not from the check
  // state.
  item->setData(kMarkRole, entry.mark);
  // A ticked box marks a text of the second subtitle line, as in the line list.
  item->setFlags(item->flags() & ~Qt::ItemIsUserCheckable);
  item->setCheckState(entry.mark == 1 ? Qt::Checked : Qt::Unchecked);
}

void ScanView::DiscardScan() {
  const int entries = window_.scanList()->count();
  // The question is filled with the number of entries that would be lost; an empty list ends
  // without asking.
  if (entries > 0 && !dialogs_.AskYesNo(texts_.uiText(UiText::kDiscardScanCaption),
                                        texts_.uiText(UiText::kDiscardScanQuestion).arg(entries))) {
    return;
  }
  EndScanView();
}

bool ScanView::InsertSelected() {
  LineEditing& lines = editor_.lines();
  // The stored positions become those of the list, so the new lines follow the last one shown.
  if (!lines.SaveOrderAndState()) return false;
  std::vector<ScanEntry> chosen;
  const QListWidget* list = window_.scanList();
  for (int row = 0; row < list->count(); ++row) {
    const QListWidgetItem* item = list->item(row);
    // Entries keep the scan list's order, not the order in which they were selected.
    if (item->isSelected()) chosen.push_back({item->text(), item->data(kMarkRole).toInt()});
  }
  const qint64 category = editor_.CurrentCategoryId();
  if (!InsertScannedLines(file_, category, chosen, RandomSuffixNumber)) {
    ReportDatabaseError(dialogs_, texts_, file_);
    return false;
  }
  // The refill shows the new lines; being stored after the largest position, the last of them is
  // the last row.
  lines.FillLineList(category);
  lines.SelectRow(window_.lineModel()->rowCount() - 1);
  lines.LoadSelectedLine();
  return true;
}

void ScanView::EndScanView() {
  scan_.EndScanView();
  // The fields were disabled during the scan; loading shows the selected line as stored again.
  editor_.lines().LoadSelectedLine();
}

void ScanView::CopyTopmostSelected() {
  const QListWidget* list = window_.scanList();
  QString text;
  for (int row = 0; row < list->count(); ++row) {
    if (list->item(row)->isSelected()) {
      text = list->item(row)->text();
      break;
    }
  }
  // With nothing selected the clipboard gets an empty text.
  QGuiApplication::clipboard()->setText(text);
}
