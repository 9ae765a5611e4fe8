#pragma once

#include <QFutureWatcher>
#include <QObject>
#include <QString>
#include <QTemporaryFile>
#include <memory>

#include "online/transfer_failure.h"
#include "platform/http_client.h"

class LanguageTable;

// Size limit of a downloaded translation file; far above any real one (fonts included), it only
// keeps a hostile server from filling the disk. A transfer slower than 1 KiB/s for half a minute
// is given up.
inline constexpr TransferLimits kTranslationDownloadLimits{qint64(1) << 30, 1024, 30};

// Downloads a translation file into a folder without ever damaging the file it replaces: the body
// goes to a temporary file there, and replaces "<name>.tr" by a rename only when the transfer
// completed with status 200 (after redirects) and the body is a translation file with every column
// the program reads, an information record and an icon and font within their limits. The file is
// checked off the UI thread and taken out of write-ahead logging first, so no -wal or -shm file
// stays behind. Anything else leaves every file as it was.
class TranslationDownload : public QObject {
  Q_OBJECT

 public:
  enum class Outcome { kReplaced, kFailed, kCancelled };

  explicit TranslationDownload(const LanguageTable& texts,
                               const TransferLimits& limits = kTranslationDownloadLimits,
                               QObject* parent = nullptr);
  // Waits for a check that is still running.
  ~TranslationDownload() override;

  // `name` must be a safe file name (IsSafeTranslationName). False, with the reason in `error`,
  // when nothing could be started; otherwise finished() follows.
  bool Start(const QString& name, const QString& url, const QString& folder, QString* error);
  void Cancel();
  bool busy() const { return client_.busy() || check_.isRunning(); }

 signals:
  void progress(qint64 received, qint64 total);
  // `reason` says, for the user, why a download failed.
  void finished(TranslationDownload::Outcome outcome, const QString& reason);

 private:
  void Finish(const HttpResult& result);
  void Replace();

  const LanguageTable& texts_;
  TransferLimits limits_;
  std::unique_ptr<QTemporaryFile> temporary_;
  QString target_;
  bool cancelled_ = false;
  // The check of the downloaded file: empty when it is usable, else why not.
  QFutureWatcher<QString> check_;
  // Last, so that it is destroyed first: its destructor waits for a running transfer, which
  // writes into the temporary file.
  HttpClient client_;
};

// Removes what downloads of an earlier run left in `folder` (a crash, a kill): their temporary
// files and those files' journals.
void RemoveStaleDownloads(const QString& folder);
