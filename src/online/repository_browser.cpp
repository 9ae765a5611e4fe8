/*
 * Runs the repository browser window: opening locks the control window, makes a fresh list client
 * and download, builds the window and lists the local files. Loading clears the rows, lists the
 * local files again and fetches the web list, whose rows join them when it arrives. A download
 * checks the row's name first, and a replaced file reloads the list. Every start sets `busy_`, and
 * every end (finished, failed or cancelled) clears it through UpdateRepositoryButtons. Closing
 * stores the typed address, restarts when needed, and otherwise retires the transfers and unlocks
 * the control window.
 */
#include "online/repository_browser.h"

#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include "online/local_translations.h"
#include "online/repository_list.h"
#include "online/repository_window.h"
#include "online/transfer_failure.h"
#include "platform/dialogs.h"
#include "platform/window_controls.h"
#include "settings/language_table.h"
#include "settings/settings.h"
#include "translation/translation_file.h"

namespace {

// A relative folder, resolved against the working directory, used both for listing and as the
// download target.
constexpr char kTranslationFolder[] = "tr";
// A refused name of 200 characters shows its first 60 and "…" in the box.
constexpr int kShownNameLength = 60;
// The same limits go to TransferFailureReason, so a failure message matches the limits applied.
constexpr TransferLimits kListLimits{kMaxRepositoryListBytes, 1024, 30};

// Cancels the transfer and deletes it once it has ended.
template <typename Transfer, typename Finished>
void DeleteWhenEnded(Transfer* transfer, Finished finished) {
  // Cancel first. A transfer that has already stopped is deleted at once, while one still busy is
  // deleted only on its finished signal, so it is never freed mid-transfer.
  transfer->Cancel();
  if (transfer->busy()) {
    QObject::connect(transfer, finished, transfer, &QObject::deleteLater);
  } else {
    transfer->deleteLater();
  }
}

// A failure's box text with the reason on a line of its own, when there is one.
QString WithReason(const QString& text, const QString& reason) {
  // For example, "Not downloaded" with reason "timeout" gives two lines, and an empty reason gives
  // the text alone.
  return reason.isEmpty() ? text : text + QLatin1Char('\n') + reason;
}

QString RefusedNameText(const LanguageTable& texts, const QString& name) {
  const QString shown =
      name.size() > kShownNameLength ? name.left(kShownNameLength) + QStringLiteral("…") : name;
  // The first placeholder takes the shortened name, the second the length limit.
  return texts.uiText(UiText::kRefusedName).arg(shown).arg(kMaxTranslationNameLength);
}

}  // namespace

RepositoryBrowser::RepositoryBrowser(const LanguageTable& texts, Dialogs& dialogs,
                                     Settings& settings, RepositoryBrowserHooks hooks)
    : texts_(texts), dialogs_(dialogs), settings_(settings), hooks_(std::move(hooks)) {}

RepositoryBrowser::~RepositoryBrowser() = default;

void RepositoryBrowser::StartTransfers() {
  // Parented to the browser, so they are deleted with it if still alive.
  listClient_ = new HttpClient(this);
  download_ = new TranslationDownload(texts_, kTranslationDownloadLimits, this);
  connect(listClient_, &HttpClient::finished, this, &RepositoryBrowser::FinishListLoad);
  connect(download_, &TranslationDownload::finished, this, &RepositoryBrowser::FinishDownload);
  connect(listClient_, &HttpClient::progress, this, &RepositoryBrowser::ShowProgress);
  connect(download_, &TranslationDownload::progress, this, &RepositoryBrowser::ShowProgress);
}

void RepositoryBrowser::RetireTransfers() {
  // A transfer still running is given up; it leaves every file as it was and, cut off from the
  // browser, reports its end to nobody before it goes.
  listClient_->disconnect(this);
  download_->disconnect(this);
  DeleteWhenEnded(listClient_, &HttpClient::finished);
  DeleteWhenEnded(download_, &TranslationDownload::finished);
  // OpenRepositoryBrowser makes new ones before any button of a new window can use them.
  listClient_ = nullptr;
  download_ = nullptr;
}

void RepositoryBrowser::OpenRepositoryBrowser(QWidget* owner) {
  if (window_) {
    window_->raise();
    return;
  }
  // Unlocked again only in CloseRepositoryBrowser, after the window is gone.
  hooks_.lockControlWindow(true);
  StartTransfers();
  window_ = std::make_unique<RepositoryWindow>(texts_, owner);
  window_->urlField()->setText(settings_.repoUrl);
  connect(window_->resetUrlButton(), &QPushButton::clicked, this,
          &RepositoryBrowser::ResetRepositoryUrl);
  connect(window_->loadButton(), &QPushButton::clicked, this,
          &RepositoryBrowser::LoadRepositoryList);
  connect(window_->downloadButton(), &QPushButton::clicked, this,
          &RepositoryBrowser::DownloadTranslation);
  connect(window_->selectButton(), &QPushButton::clicked, this,
          &RepositoryBrowser::SelectTranslation);
  connect(window_->cancelButton(), &QPushButton::clicked, this, &RepositoryBrowser::Cancel);
  // Rows are also cleared and inserted while a transfer runs; that must not end the busy state.
  connect(window_->list(), &QTableWidget::itemSelectionChanged, this,
          [this] { UpdateRepositoryButtons(busy_); });
  connect(window_.get(), &RepositoryWindow::closeRequested, this,
          &RepositoryBrowser::CloseRepositoryBrowser);
  // Only local files are listed on opening. The web list waits for the load button.
  ListLocalTranslations();
  ShowInFront(window_.get());
}

void RepositoryBrowser::ListLocalTranslations() {
  int position = 0;
  for (const LocalTranslation& local : ::ListLocalTranslations(kTranslationFolder)) {
    // Each unreadable file brings its own error box, yet its row is still listed.
    if (!local.error.isEmpty()) dialogs_.ShowError(texts_.uiText(UiText::kErrorTitle), local.error);
    window_->InsertRow(position++, local.row);
  }
}

void RepositoryBrowser::LoadRepositoryList() {
  // Busy first, so no control can start a second transfer. ClearRows also removes the local rows,
  // which are listed again just below.
  UpdateRepositoryButtons(true);
  window_->loadButton()->setText(texts_.uiText(UiText::kDownloadingCaption));
  window_->ClearRows();
  ListLocalTranslations();
  HttpRequest request;
  // The address as typed, not the stored setting.
  request.url = window_->urlField()->text();
  ApplyTransferLimits(kListLimits, request);
  // A start that fails has no reason to give, so the box shows only the base text.
  if (!listClient_->Start(request)) FailListLoad(QString());
}

void RepositoryBrowser::FinishListLoad(const HttpResult& result) {
  if (result.ok()) {
    int position = 0;
    // Counting from 0 again puts the repository rows ahead of the local ones, in list order.
    for (const TranslationRow& row : ParseRepositoryList(result.body)) {
      window_->InsertRow(position++, row);
    }
  } else if (result.outcome != HttpResult::Outcome::kCancelled) {
    FailListLoad(TransferFailureReason(texts_, result, kListLimits));
    return;
  }
  RestoreCaptions();
  UpdateRepositoryButtons(false);
}

void RepositoryBrowser::FailListLoad(const QString& reason) {
  dialogs_.ShowError(texts_.uiText(UiText::kErrorTitle),
                     WithReason(texts_.uiText(UiText::kListNotDownloaded), reason));
  RestoreCaptions();
  UpdateRepositoryButtons(false);
}

void RepositoryBrowser::DownloadTranslation() {
  const std::optional<TranslationRow> row = window_->selectedRow();
  if (!row) return;
  // A refused name never reaches the download, and the buttons stay as they were.
  if (!IsSafeTranslationName(row->name)) {
    dialogs_.ShowError(texts_.uiText(UiText::kErrorTitle), RefusedNameText(texts_, row->name));
    return;
  }
  UpdateRepositoryButtons(true);
  window_->downloadButton()->setText(texts_.uiText(UiText::kDownloadingCaption));
  // The finished signal carries only the outcome and reason, so the name and address are kept for
  // FinishDownload.
  downloadName_ = row->name;
  downloadUrl_ = row->url;
  QString error;
  if (!download_->Start(downloadName_, downloadUrl_, kTranslationFolder, &error)) {
    FailDownload(downloadUrl_, error);
  }
}

void RepositoryBrowser::FinishDownload(TranslationDownload::Outcome outcome,
                                       const QString& reason) {
  // Captions come back for every outcome, before any branch changes them again.
  RestoreCaptions();
  switch (outcome) {
    case TranslationDownload::Outcome::kReplaced:
      // The running program still reads the old file; the new one needs a restart.
      if (downloadName_ == settings_.currentTitles) restartOnClose_ = true;
      // Sets busy again and relists, so the new file appears as a local row. FinishListLoad ends
      // that busy state.
      LoadRepositoryList();
      return;
    case TranslationDownload::Outcome::kFailed:
      FailDownload(downloadUrl_, reason);
      return;
    case TranslationDownload::Outcome::kCancelled:
      UpdateRepositoryButtons(false);
      return;
  }
}

void RepositoryBrowser::FailDownload(const QString& url, const QString& reason) {
  // The address goes to the clipboard, so that the user can fetch the file by other means.
  QGuiApplication::clipboard()->setText(url);
  dialogs_.ShowError(
      texts_.uiText(UiText::kErrorTitle),
      WithReason(texts_.uiText(UiText::kTranslationNotDownloaded) + QLatin1Char(' ') + url,
                 reason));
  RestoreCaptions();
  UpdateRepositoryButtons(false);
}

void RepositoryBrowser::ShowProgress(qint64 received, qint64 total) {
  if (window_) window_->ShowProgress(received, total);
}

void RepositoryBrowser::RestoreCaptions() {
  window_->loadButton()->setText(texts_.uiText(UiText::kLoadListCaption));
  window_->downloadButton()->setText(texts_.uiText(UiText::kDownloadCaption));
}

void RepositoryBrowser::SelectTranslation() {
  const std::optional<TranslationRow> row = window_->selectedRow();
  if (!row || row->name.isEmpty()) return;
  // Saved before the restart hook runs, so the choice is already on disk.
  settings_.currentTitles = row->name;
  hooks_.saveSettings();
  hooks_.restartProgram();
}

void RepositoryBrowser::ResetRepositoryUrl() {
  settings_.repoUrl = kDefaultRepoUrl;
  window_->urlField()->setText(settings_.repoUrl);
}

void RepositoryBrowser::UpdateRepositoryButtons(bool busy) {
  // Kept for the selection handler, which re-applies this same state.
  busy_ = busy;
  window_->ShowBusy(busy);
  for (QWidget* control :
       {static_cast<QWidget*>(window_->urlField()),
        static_cast<QWidget*>(window_->resetUrlButton()),
        static_cast<QWidget*>(window_->loadButton()), static_cast<QWidget*>(window_->list()),
        static_cast<QWidget*>(window_->downloadButton()),
        static_cast<QWidget*>(window_->selectButton())}) {
    control->setEnabled(!busy);
  }
  const std::optional<TranslationRow> row = window_->selectedRow();
  // Without a selection, download and select stay off even when idle.
  if (!row) {
    window_->downloadButton()->setEnabled(false);
    window_->selectButton()->setEnabled(false);
    return;
  }
  const QFileInfo file(TranslationFile::PathFor(row->name));
  // Only a local row whose file exists as a non-empty regular file can be selected. A repository
  // row (local false) leaves select disabled but download enabled.
  const bool selectable = row->local && !row->name.isEmpty() && file.isFile() && file.size() > 0;
  if (!selectable) window_->selectButton()->setEnabled(false);
}

void RepositoryBrowser::Cancel() {
  // A running transfer reports its cancellation through its finished path, which restores the
  // captions and ends the busy state.
  listClient_->Cancel();
  download_->Cancel();
}

void RepositoryBrowser::CloseRepositoryBrowser() {
  // The address as typed is stored, even if it was never loaded.
  settings_.repoUrl = window_->urlField()->text();
  hooks_.saveSettings();
  // A restart that fails leaves the program running on: the window still closes.
  if (restartOnClose_ && hooks_.restartProgram()) return;
  RetireTransfers();
  window_.reset();
  // The next window starts idle, and the control window is unlocked only once this one is
  // destroyed.
  busy_ = false;
  hooks_.lockControlWindow(false);
}
