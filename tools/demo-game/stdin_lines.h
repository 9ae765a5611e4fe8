#pragma once

#include <QObject>
#include <QString>

// Reads standard input line by line on a thread of its own and reports each line to the
// GUI thread. A blocking read cannot be interrupted portably, so the reader is started once and
// never stopped: it ends with the process or at the end of input.
class StdinLines : public QObject {
  Q_OBJECT
 public:
  static StdinLines* Start();

 signals:
  void lineRead(const QString& line);
  void ended();

 private:
  StdinLines() = default;
};
