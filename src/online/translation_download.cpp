#include "online/translation_download.h"

#include <filesystem>
#include <system_error>

#include "translation/translation_file.h"

TranslationDownload::TranslationDownload(QObject* parent) : QObject(parent) {
  connect(&client_, &HttpClient::progress, this, &TranslationDownload::progress);
  connect(&client_, &HttpClient::finished, this, &TranslationDownload::Finish);
}

bool TranslationDownload::Start(const QString& name, const QString& url, const QString& folder,
                                QString* error) {
  if (client_.busy()) {
    *error = QStringLiteral("Another download is running.");
    return false;
  }
  // Not "*.tr", so that an unfinished download is never listed as a translation.
  temporary_ = std::make_unique<QTemporaryFile>(folder + QStringLiteral("/XXXXXX.download"));
  if (!temporary_->open()) {
    *error = QStringLiteral("%1: %2").arg(temporary_->fileTemplate(), temporary_->errorString());
    temporary_.reset();
    return false;
  }
  temporary_->close();
  target_ = folder + QLatin1Char('/') + name + QStringLiteral(".tr");
  HttpRequest request;
  request.url = url;
  request.targetFile = temporary_->fileName();
  request.maxBytes = kMaxTranslationFileBytes;
  return client_.Start(request);
}

QString TranslationDownload::CheckDownloadedFile() const {
  QString error;
  const std::unique_ptr<TranslationFile> file =
      TranslationFile::OpenReadOnly(temporary_->fileName(), &error);
  if (!file) return error;
  if (!file->CountRows()) return file->lastError();
  const ReadResult<InfoRecord> records = file->InfoRecords();
  if (!records.ok) return file->lastError();
  if (records.rows.empty()) return QStringLiteral("The file has no information record.");
  return {};
}

void TranslationDownload::Finish(const HttpResult& result) {
  Outcome outcome = Outcome::kFailed;
  QString error = result.error;
  if (result.outcome == HttpResult::Outcome::kCancelled) {
    outcome = Outcome::kCancelled;
  } else if (result.completed() && !result.ok()) {
    error = QStringLiteral("HTTP status %1").arg(result.status);
  } else if (result.ok()) {
    error = CheckDownloadedFile();
    if (error.isEmpty()) {
      // Replaces the old file in one step; an open connection to it keeps reading the old one.
      std::error_code failure;
      std::filesystem::rename(temporary_->fileName().toStdU16String(), target_.toStdU16String(),
                              failure);
      if (failure) {
        error = QString::fromStdString(failure.message());
      } else {
        temporary_->setAutoRemove(false);
        outcome = Outcome::kReplaced;
      }
    }
  }
  // Removes the temporary file unless it was renamed into place.
  temporary_.reset();
  emit finished(outcome, error);
}
