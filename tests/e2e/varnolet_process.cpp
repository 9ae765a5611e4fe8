/*
 * Starts the program as a child QProcess in a temporary directory seeded with the run folder's
 * data files, and ends it with SIGTERM or, on destruction, with a kill. TerminateDetached ends
 * processes the program started itself, which are not children here, by watching /proc.
 */
#include "e2e/varnolet_process.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <csignal>

void CopyTree(const QString& from, const QString& to) {
  QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString source = it.next();
    const QString target = to + "/" + QDir(from).relativeFilePath(source);
    QDir().mkpath(QFileInfo(target).path());
    // QFile::copy will not overwrite an existing file, so the target is removed first.
    QFile::remove(target);
    QFile::copy(source, target);
  }
}

VarnoletProcess::VarnoletProcess(QString program) : program_(std::move(program)) {
  CopyTree(RunDir() + "/data", workDir_.filePath("data"));
}

VarnoletProcess::~VarnoletProcess() {
  if (process_.state() != QProcess::NotRunning) {
    process_.kill();
    process_.waitForFinished(5000);
  }
}

void VarnoletProcess::Start(const QStringList& arguments, const QStringList& extraEnvironment) {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  // The child picks its own platform instead of inheriting the test runner's choice.
  environment.remove("QT_QPA_PLATFORM");
  for (const QString& entry : extraEnvironment) {
    // The entry splits at its first '=': "A=b=c" sets A to "b=c".
    environment.insert(entry.section('=', 0, 0), entry.section('=', 1));
  }
  process_.setProcessEnvironment(environment);
  process_.setWorkingDirectory(workDir_.path());
  // When error output is kept, only standard output is forwarded, and standard error stays
  // readable through the process.
  process_.setProcessChannelMode(keepErrorOutput_ ? QProcess::ForwardedOutputChannel
                                                  : QProcess::ForwardedChannels);
  process_.start(program_, arguments);
  process_.waitForStarted(kDeadlineMs);
}

int VarnoletProcess::Terminate() {
  ::kill(static_cast<pid_t>(process_.processId()), SIGTERM);
  if (!process_.waitForFinished(kDeadlineMs)) return -1;
  // A crash or a kill returns -1, the same as a timeout.
  return process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -1;
}

bool TerminateDetached(qint64 pid, int timeoutMs) {
  if (pid <= 0) return true;
  ::kill(static_cast<pid_t>(pid), SIGTERM);
  // A detached process is not our child: it is gone when /proc no longer lists it, or lists it as
  // a zombie waiting for its new parent.
  const QString stat = QStringLiteral("/proc/%1/stat").arg(pid);
  return QTest::qWaitFor(
      [&] {
        QFile file(stat);
        if (!file.open(QIODevice::ReadOnly)) return true;
        const QByteArray line = file.readAll();
        const int end = line.lastIndexOf(')');
        // A missing or unreadable stat file counts as gone. The state letter follows ") ", and
        // searching for the last ')' keeps a name that contains parentheses from moving it.
        return end >= 0 && line.mid(end + 2, 1) == "Z";
      },
      timeoutMs);
}
