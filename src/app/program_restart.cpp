#include "app/program_restart.h"

#include <QCoreApplication>
#include <QProcess>

#include "app/command_line.h"

bool StartProgramAgain() {
  // Started in the working folder of this process, which a new process without --data-dir
  // chooses again by the same rules.
  const QStringList arguments = RestartArguments(ParseCommandLine(QCoreApplication::arguments()));
  return QProcess::startDetached(QCoreApplication::applicationFilePath(), arguments);
}
