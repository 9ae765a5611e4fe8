#include "app/program_restart.h"

#include <QCoreApplication>
#include <QProcess>

bool StartProgramAgain() {
  // Only the run-mode parameter is passed on: it is the one parameter the program reads.
  const QStringList parameter = QCoreApplication::arguments().mid(1, 1);
  return QProcess::startDetached(QCoreApplication::applicationFilePath(), parameter);
}
