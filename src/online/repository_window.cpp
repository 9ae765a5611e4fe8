/*
 * Builds the repository browser window at fixed pixel positions and lets it show rows and transfer
 * progress. The table has one column for each kColumns entry. InsertRow writes a row's fields into
 * those columns and marks local rows in the first item's user data, and selectedRow reads them
 * back in the same order. ShowBusy swaps the note for the progress bar and Cancel, which share one
 * strip at the bottom of the window. Closing only emits closeRequested.
 */
#include "online/repository_window.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <optional>

#include "platform/window_controls.h"
#include "settings/language_table.h"

namespace {

const QColor kLocalRowColour(214, 234, 198);

struct Column {
  std::optional<UiText> title;
  int width;
};
// The order matches the fields that InsertRow writes and selectedRow reads: title, language,
// author, version, note, name (kNameColumn, 5), then an untitled, zero-width URL column
// (kUrlColumn, 6).
constexpr Column kColumns[] = {{UiText::kSubtitleTitleColumn, 200},
                               {UiText::kLanguageLabel, 60},
                               {UiText::kAuthorColumn, 100},
                               {UiText::kVersionLabel, 40},
                               {UiText::kNoteColumn, 305},
                               {UiText::kFileColumn, 50},
                               {std::nullopt, 0}};

QString ReadableSize(qint64 bytes) { return QLocale::c().formattedDataSize(bytes); }

}  // namespace

RepositoryWindow::RepositoryWindow(const LanguageTable& texts, QWidget* owner)
    : QWidget(owner, Qt::Window) {
  setObjectName("repositoryWindow");
  setFixedSize(kWidth, kHeight);
  setWindowTitle(texts.uiText(UiText::kRepositoryTitle));
  UseDialogFont(this);

  auto* urlLabel = NewPlainLabel(texts.uiText(UiText::kRepositoryUrlLabel), this);
  urlLabel->setGeometry(10, 20, 120, 20);
  urlField_ = AddField(this, "urlField", QRect(10, 40, 780, 25));
  resetUrlButton_ = AddButton(this, "resetUrlButton", texts.uiText(UiText::kResetUrlCaption),
                              QRect(440, 10, 130, 25));
  loadButton_ = AddButton(this, "loadButton", texts.uiText(UiText::kLoadListCaption),
                          QRect(580, 10, 210, 25));
  BuildList(texts);
  downloadButton_ = AddButton(this, "downloadButton", texts.uiText(UiText::kDownloadCaption),
                              QRect(10, 365, 170, 25));
  note_ = NewPlainLabel(texts.uiText(UiText::kRepositoryNote), this);
  note_->setAlignment(Qt::AlignCenter);
  note_->setGeometry(190, 370, 420, 25);
  progressBar_ = new QProgressBar(this);
  progressBar_->setObjectName("progressBar");
  progressBar_->setGeometry(190, 365, 330, 25);
  cancelButton_ = AddButton(this, "cancelButton", texts.uiText(UiText::kCancelCaption),
                            QRect(530, 365, 80, 25));
  selectButton_ = AddButton(this, "selectButton", texts.uiText(UiText::kSelectCaption),
                            QRect(620, 365, 170, 25));
  downloadButton_->setEnabled(false);
  selectButton_->setEnabled(false);
  ShowBusy(false);

  CentreOnScreen(this, owner ? owner->screen() : QGuiApplication::primaryScreen());
}

void RepositoryWindow::BuildList(const LanguageTable& texts) {
  // Seven columns, so kUrlColumn is the last one.
  list_ = new QTableWidget(0, std::size(kColumns), this);
  list_->setObjectName("translationList");
  list_->setGeometry(10, 70, 780, 290);
  list_->setShowGrid(true);
  list_->setSelectionBehavior(QAbstractItemView::SelectRows);
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list_->verticalHeader()->hide();
  // Compact rows of one line, as in a report list; the header is one row high too.
  list_->verticalHeader()->setDefaultSectionSize(kRowHeight);
  list_->horizontalHeader()->setFixedHeight(kRowHeight);
  QStringList titles;
  for (int column = 0; column < int(std::size(kColumns)); ++column) {
    titles << (kColumns[column].title ? texts.uiText(*kColumns[column].title) : QString());
    list_->setColumnWidth(column, kColumns[column].width);
  }
  list_->setHorizontalHeaderLabels(titles);
  // The URL stays in each row so that selectedRow can return it, but it is never shown.
  list_->setColumnHidden(kUrlColumn, true);
}

void RepositoryWindow::ClearRows() { list_->setRowCount(0); }

void RepositoryWindow::InsertRow(int position, const TranslationRow& row) {
  list_->insertRow(position);
  const QString texts[] = {row.title, row.language, row.author, row.version,
                           row.note,  row.name,     row.url};
  for (int column = 0; column < int(std::size(texts)); ++column) {
    auto* item = new QTableWidgetItem(texts[column]);
    // The colour is only a display cue; `local` is stored separately below.
    if (row.local) item->setBackground(kLocalRowColour);
    list_->setItem(position, column, item);
  }
  // Stored in the first item's user data so that selectedRow can restore `local` without reading
  // the colour.
  list_->item(position, 0)->setData(Qt::UserRole, row.local ? 1 : 0);
}

std::optional<TranslationRow> RepositoryWindow::selectedRow() const {
  const QList<QTableWidgetItem*> selected = list_->selectedItems();
  if (selected.isEmpty()) return std::nullopt;
  // With whole-row, single selection, all selected items lie in one row, so the first item gives
  // that row.
  const int position = selected.first()->row();
  const auto text = [&](int column) { return list_->item(position, column)->text(); };
  // The aggregate follows the struct's order (title, language, author, version, note), and name
  // and url come from their fixed columns.
  TranslationRow row{text(0), text(1),           text(2),         text(3),
                     text(4), text(kNameColumn), text(kUrlColumn)};
  row.local = list_->item(position, 0)->data(Qt::UserRole).toInt() == 1;
  return row;
}

void RepositoryWindow::ShowBusy(bool busy) {
  note_->setVisible(!busy);
  progressBar_->setVisible(busy);
  cancelButton_->setVisible(busy);
  // Each busy spell starts from an empty bar with an unknown size.
  if (busy) ShowProgress(0, 0);
}

void RepositoryWindow::ShowProgress(qint64 received, qint64 total) {
  if (total > 0) {
    progressBar_->setRange(0, 1000);
    // The range has 1000 steps, so the bar moves in tenths of a percent. qMin keeps the bar at
    // full when more bytes arrived than announced. For example, 250 of 1000 bytes gives 250.
    progressBar_->setValue(static_cast<int>(qMin(received, total) * 1000 / total));
    progressBar_->setFormat(
        QStringLiteral("%1 / %2 (%p%)").arg(ReadableSize(received), ReadableSize(total)));
  } else {
    // A range without a maximum would hide the text: the bar stays empty and shows the bytes.
    progressBar_->setRange(0, 1);
    progressBar_->setValue(0);
    progressBar_->setFormat(ReadableSize(received));
  }
}

void RepositoryWindow::closeEvent(QCloseEvent* event) {
  // The browser decides what closing means (it may restart the program).
  event->ignore();
  // The window stays open until whatever handles closeRequested acts.
  emit closeRequested();
}
