/*
 * Downloads a translation into a temporary file in the target folder, checks it on a worker thread
 * and renames it over the target. Start creates the temporary file and starts the client. The
 * client's finished signal reaches Finish, which either launches the check through check_ or
 * reports failure or cancellation. The watcher's finished signal then reaches Replace, which
 * renames the file and emits finished. cancelled_ is read at both stages, so a Cancel during the
 * check still ends as cancelled.
 */
#include "online/translation_download.h"

#include <QDir>
#include <QtConcurrent>
#include <filesystem>
#include <system_error>

#include "settings/language_table.h"
#include "translation/translation_file.h"

namespace {

// Not "*.tr", so that an unfinished download is never listed as a translation.
constexpr char kTemporarySuffix[] = ".download";

// Why the file at `path` cannot be used as a translation file, for the user; empty when it can.
// Runs off the UI thread: the file may be large, and its icon and font are never loaded.
QString CheckDownloadedFile(const LanguageTable& texts, const QString& path) {
  const QString notATranslation = texts.uiText(UiText::kNotATranslationFile);
  QString error;
  if (!TranslationFile::LeaveWriteAheadLog(path, &error)) return notATranslation.arg(error);
  const std::unique_ptr<TranslationFile> file = TranslationFile::OpenReadOnly(path, &error);
  if (!file) return notATranslation.arg(error);
  // An empty column name means the column check itself failed, so its error text is shown instead.
  if (const std::optional<QString> missing = file->MissingColumn(&error)) {
    return notATranslation.arg(
        missing->isEmpty() ? error : texts.uiText(UiText::kMissingColumn).arg(*missing));
  }
  const ReadResult<InfoRecord> records = file->TextRecords();
  if (!records.ok) return notATranslation.arg(file->lastError());
  if (records.rows.empty()) return notATranslation.arg(texts.uiText(UiText::kNoInformationRecord));
  const std::optional<InfoBlobSizes> sizes = file->LargestInfoBlobs();
  if (!sizes) return notATranslation.arg(file->lastError());
  // Icon and font are tested separately so that the message names the one that is too large.
  if (sizes->icon > kMaxInfoBlobBytes)
    return texts.uiText(UiText::kIconTooLarge).arg(kMaxInfoBlobMegabytes);
  if (sizes->font > kMaxInfoBlobBytes)
    return texts.uiText(UiText::kFontTooLarge).arg(kMaxInfoBlobMegabytes);
  return {};
}

}  // namespace

TranslationDownload::TranslationDownload(const LanguageTable& texts, const TransferLimits& limits,
                                         QObject* parent)
    : QObject(parent), texts_(texts), limits_(limits) {
  connect(&client_, &HttpClient::progress, this, &TranslationDownload::progress);
  connect(&client_, &HttpClient::finished, this, &TranslationDownload::Finish);
  connect(&check_, &QFutureWatcher<QString>::finished, this, &TranslationDownload::Replace);
}

TranslationDownload::~TranslationDownload() { check_.waitForFinished(); }

bool TranslationDownload::Start(const QString& name, const QString& url, const QString& folder,
                                QString* error) {
  // This also refuses while an earlier file is still being checked, because that check and Replace
  // still use temporary_ and target_.
  if (busy()) {
    *error = QStringLiteral("Another download is running.");
    return false;
  }
  // The temporary file is created in the target folder so that the final rename stays within one
  // file system. QTemporaryFile fills the X's with a unique part.
  temporary_ =
      std::make_unique<QTemporaryFile>(folder + QStringLiteral("/XXXXXX") + kTemporarySuffix);
  if (!temporary_->open()) {
    *error = QStringLiteral("%1: %2").arg(temporary_->fileTemplate(), temporary_->errorString());
    temporary_.reset();
    return false;
  }
  // Only the name is needed, since the client writes to it by path. The object still removes the
  // file when it is reset.
  temporary_->close();
  // For name "abc" and folder "/x/tr", the target is "/x/tr/abc.tr".
  target_ = folder + QLatin1Char('/') + name + QStringLiteral(".tr");
  cancelled_ = false;
  HttpRequest request;
  request.url = url;
  request.targetFile = temporary_->fileName();
  ApplyTransferLimits(limits_, request);
  return client_.Start(request);
}

void TranslationDownload::Cancel() {
  cancelled_ = true;
  client_.Cancel();
}

void TranslationDownload::Finish(const HttpResult& result) {
  if (result.ok() && !cancelled_) {
    // texts_ is passed by reference into the worker, so the destructor waits for the check before
    // the table can go away.
    check_.setFuture(
        QtConcurrent::run(CheckDownloadedFile, std::cref(texts_), temporary_->fileName()));
    return;
  }
  // Deletes the partial or rejected body.
  temporary_.reset();
  // A Cancel counts even when the transfer completed before the client noticed it.
  if (cancelled_ || result.outcome == HttpResult::Outcome::kCancelled) {
    emit finished(Outcome::kCancelled, QString());
    return;
  }
  emit finished(Outcome::kFailed, TransferFailureReason(texts_, result, limits_));
}

void TranslationDownload::Replace() {
  QString reason = check_.result();
  Outcome outcome = Outcome::kFailed;
  if (cancelled_) {
    outcome = Outcome::kCancelled;
  } else if (reason.isEmpty()) {
    // Replaces the old file in one step; an open connection to it keeps reading the old one.
    std::error_code failure;
    std::filesystem::rename(temporary_->fileName().toStdU16String(), target_.toStdU16String(),
                            failure);
    if (failure) {
      reason = QString::fromStdString(failure.message());
    } else {
      // The file now bears the target's name, and without this its destruction would delete the
      // new translation.
      temporary_->setAutoRemove(false);
      outcome = Outcome::kReplaced;
    }
  }
  // Removes the temporary file unless it was renamed into place.
  temporary_.reset();
  emit finished(outcome, reason);
}

void RemoveStaleDownloads(const QString& folder) {
  const QDir dir(folder);
  const QString pattern = QStringLiteral("*") + kTemporarySuffix;
  for (const QString& name :
       dir.entryList({pattern, pattern + QStringLiteral("-*")}, QDir::Files | QDir::Hidden)) {
    QFile::remove(dir.filePath(name));
  }
}
