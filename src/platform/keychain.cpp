/*
 * Runs QtKeychain's asynchronous jobs to their end on the calling thread. Read turns a missing
 * entry into an empty string and any other error into nullopt.
 */
#include "platform/keychain.h"

#include <qt6keychain/keychain.h>

#include <QEventLoop>

namespace {

// Runs a job to its end; the store answers through the event loop.
void RunToEnd(QKeychain::Job& job) {
  // The job lives on the caller's stack, so it must not delete itself when it finishes.
  job.setAutoDelete(false);
  QEventLoop loop;
  QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
  job.start();
  // Mouse and key input waits, so the user cannot act while the call is running.
  loop.exec(QEventLoop::ExcludeUserInputEvents);
}

}  // namespace

std::optional<QString> Keychain::Read(const QString& key) const {
  QKeychain::ReadPasswordJob job(service_);
  job.setKey(key);
  RunToEnd(job);
  if (job.error() == QKeychain::EntryNotFound) return QString();
  if (job.error() != QKeychain::NoError) return std::nullopt;
  return job.textData();
}

bool Keychain::Write(const QString& key, const QString& value) const {
  QKeychain::WritePasswordJob job(service_);
  job.setKey(key);
  job.setTextData(value);
  RunToEnd(job);
  return job.error() == QKeychain::NoError;
}
