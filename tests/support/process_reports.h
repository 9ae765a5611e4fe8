#pragma once

#include <QByteArray>
#include <QProcess>
#include <QStringList>

// The lines a helper process reports on its standard output, read as they come.
class ProcessReports {
 public:
  explicit ProcessReports(QProcess& process) : process_(process) {}

  // Waits until a line beginning with `start` has come; that line, or empty after `timeoutMs`.
  QString WaitFor(const QString& start, int timeoutMs);
  // The lines so far that begin with `start`.
  QStringList Lines(const QString& start);

 private:
  void Read();

  QProcess& process_;
  QByteArray pending_;
  QStringList lines_;
};
