#pragma once

#include <QObject>
#include <QString>
#include <QTemporaryFile>
#include <memory>

#include "platform/http_client.h"

// Downloads a translation file into a folder without ever damaging the file it replaces: the body
// goes to a temporary file there, and replaces "<name>.tr" by a rename only when the transfer
// completed with status 200 (after redirects) and the body opens as a translation file whose
// tables and information record can be read. Anything else leaves every file as it was.
class TranslationDownload : public QObject {
  Q_OBJECT

 public:
  enum class Outcome { kReplaced, kFailed, kCancelled };

  explicit TranslationDownload(QObject* parent = nullptr);

  // `name` must be a safe file name (IsSafeTranslationName). False, with the reason in `error`,
  // when nothing could be started; otherwise finished() follows.
  bool Start(const QString& name, const QString& url, const QString& folder, QString* error);
  void Cancel() { client_.Cancel(); }
  bool busy() const { return client_.busy(); }

 signals:
  void progress(qint64 received, qint64 total);
  void finished(TranslationDownload::Outcome outcome, const QString& error);

 private:
  void Finish(const HttpResult& result);
  // Empty when the temporary file holds a usable translation file, else why not.
  QString CheckDownloadedFile() const;

  std::unique_ptr<QTemporaryFile> temporary_;
  QString target_;
  // Last, so that it is destroyed first: its destructor waits for a running transfer, which
  // writes into the temporary file.
  HttpClient client_;
};

// Size limit of a downloaded translation file; far above any real one (fonts included), it only
// keeps a hostile server from filling the disk.
inline constexpr qint64 kMaxTranslationFileBytes = qint64(1) << 30;
