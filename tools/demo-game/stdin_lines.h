#pragma once

#include <QByteArray>
#include <QObject>
#include <QSocketNotifier>
#include <QString>

// Reads standard input line by line on the GUI thread, as bytes arrive, and reports each line;
// the last line may lack its line end. Nothing is left running or allocated when it is deleted.
// Standard input must be a pipe or a terminal that the event loop can watch (as on POSIX systems).
class StdinLines : public QObject {
  Q_OBJECT
 public:
  StdinLines();

 signals:
  void lineRead(const QString& line);
  // Once, at the end of input or when it cannot be read.
  void ended();

 private:
  void ReadAvailable();
  void Report(QByteArray line);

  QSocketNotifier notifier_;
  QByteArray pending_;
};
