#include "stdin_lines.h"

#include <QThread>
#include <iostream>
#include <string>

StdinLines* StdinLines::Start() {
  // Deliberately never deleted, like the thread: it may still be reading when the program ends.
  auto* lines = new StdinLines();
  QThread* reader = QThread::create([lines] {
    std::string line;
    while (std::getline(std::cin, line)) {
      QString text = QString::fromStdString(line);
      if (text.endsWith(u'\r')) text.chop(1);
      emit lines->lineRead(text);
    }
    emit lines->ended();
  });
  reader->start();
  return lines;
}
