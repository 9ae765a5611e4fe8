/*
 * Turns a child process's standard output into whole lines, gathered anew on each query, so a test
 * can wait for or list the lines that start with a prefix.
 */
#include "support/process_reports.h"

#include <QTest>

QString ProcessReports::WaitFor(const QString& start, int timeoutMs) {
  QString found;
  (void)QTest::qWaitFor(
      [&] {
        const QStringList lines = Lines(start);
        if (!lines.isEmpty()) found = lines.first();
        // The wait also ends once the process has stopped, since no further line can arrive.
        return !found.isEmpty() || process_.state() == QProcess::NotRunning;
      },
      timeoutMs);
  return found;
}

QStringList ProcessReports::Lines(const QString& start) {
  Read();
  QStringList matching;
  for (const QString& line : lines_) {
    if (line.startsWith(start)) matching << line;
  }
  return matching;
}

void ProcessReports::Read() {
  pending_ += process_.readAllStandardOutput();
  qsizetype end = 0;
  while ((end = pending_.indexOf('\n')) >= 0) {
    lines_ << QString::fromUtf8(pending_.left(end));
    // A trailing piece without a newline stays in pending_ until a later read completes it.
    pending_.remove(0, end + 1);
  }
}
