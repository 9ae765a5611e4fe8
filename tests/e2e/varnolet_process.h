#pragma once

#include <QProcess>
#include <QStringList>

#include "e2e/waits.h"
#include "support/temp_work_dir.h"

// Copies every file below `from` to the same place below `to`, replacing what is there.
void CopyTree(const QString& from, const QString& to);

// Ends a process this test did not start itself (one a restart started) with SIGTERM and waits
// until it is gone, so that no window of it is left on the screen for the next test. False when
// it is still running after `timeoutMs`.
bool TerminateDetached(qint64 pid, int timeoutMs = kDeadlineMs);

// The real program started from a private copy of the runnable folder: the built data files,
// the translation files a test makes, and its own settings file. `program` is the built one
// unless a test names another (an installed one).
class VarnoletProcess {
 public:
  explicit VarnoletProcess(QString program = RunDir() + "/varnolet");
  ~VarnoletProcess();

  TempWorkDir& workDir() { return workDir_; }
  void Start(const QStringList& arguments = {}, const QStringList& extraEnvironment = {});
  // From the next start on, what the program writes to standard error is kept for the test
  // (process().readAllStandardError()) instead of passed on.
  void KeepErrorOutput() { keepErrorOutput_ = true; }
  qint64 pid() const { return process_.processId(); }
  // Asks the program to end with SIGTERM; its exit status, or -1 when it did not end in time.
  int Terminate();
  QProcess& process() { return process_; }

 private:
  QString program_;
  TempWorkDir workDir_;
  QProcess process_;
  bool keepErrorOutput_ = false;
};
